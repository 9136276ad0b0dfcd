#pragma once
// The manifest of a picture pack: which atlas page (a PNG beside the manifest) holds each picture,
// where on it, at what pixel size, and the picture's natural size. One pack holds every picture
// rasterised at one scale of the 1920 x 1080 reference canvas. The format is in README.md.
#include "platform/pictures/Pictures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gh::pictures {

inline constexpr const char* kPackManifestFile = "pack.xml";
inline constexpr int kPackFormat = 1;

struct PackPage {
    std::string file;  // below the pack's folder, e.g. "page-0.png"
    int width = 0, height = 0;
    int line = 0;      // where the manifest names it (0 for a manifest being written)
};

struct PackEntry {
    std::string name;      // picture name
    int page = 0;          // index into PackManifest::pages
    int x = 0, y = 0;      // top-left corner on the page, pixels
    int width = 0, height = 0;  // the picture's pixel size at the pack's scale
    PictureSize natural;   // canvas units
    std::uint64_t textHash = 0;  // svg::fnv1a of the SVG text it was drawn from, to tell a stale pack
    int line = 0;
};

struct PackManifest {
    double scale = 1;
    std::vector<PackPage> pages;
    std::vector<PackEntry> pictures;  // sorted by name, names unique
};

// The manifest's XML text; reading it back gives the same manifest (lines aside).
std::string writePackManifest(const PackManifest& manifest);

// Reads manifest text. Every element that is wrong (a missing or bad attribute, a rectangle off its
// page, an unknown page, a name given twice) is left out with one error "file:line: name: what"
// appended to errors; a text that is not a pack manifest at all gives no pictures and one error.
PackManifest readPackManifest(const std::string& text, const std::string& file, std::vector<std::string>& errors);

}  // namespace gh::pictures
