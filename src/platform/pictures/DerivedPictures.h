#pragma once
// The derived-picture manifest ("derived.xml" in the art directory): palettes, kits, pictures and
// sets, each derived picture a template SVG with its "{{token}}" marks replaced by values (colours,
// or "@other/picture" to embed another picture). The format is described in docs/art.md.
//
// readDerivedPictures() reads the manifest, makes the text of every derived picture and hands each
// one that could be made to the host; every problem is reported to the host as one line
// "derived.xml:LINE: NAME: what is wrong" and the rest of the manifest is still read.
#include <filesystem>
#include <string>
#include <string_view>

namespace gh::pictures {

inline constexpr std::string_view kManifestFile = "derived.xml";

// What the manifest reads from and hands to the picture library.
class ManifestHost {
public:
    virtual ~ManifestHost() = default;
    // The text of an SVG file below the art directory (templates included); null when there is none.
    virtual const std::string* fileText(std::string_view name) const = 0;
    // True when name is a picture file outside the templates directories.
    virtual bool isPictureFile(std::string_view name) const = 0;
    // The text of a picture the library already holds; null when it holds none of that name.
    virtual const std::string* pictureText(std::string_view name) const = 0;
    virtual void error(std::string message) = 0;
    // A derived picture was made; where is "derived.xml:LINE".
    virtual void addPicture(const std::string& name, std::string text, const std::string& where) = 0;
};

// Reads artDir/derived.xml when it exists (a missing manifest is no error).
void readDerivedPictures(const std::filesystem::path& artDir, ManifestHost& host);

}  // namespace gh::pictures
