#pragma once
// PictureLibrary: turns a picture name into pixels.
//
// A picture name is a path below the art directory without ".svg" ("ui/button_green",
// "world1/background"). Two kinds of picture exist:
//   - files: every "*.svg" below the art directory, except those inside a directory called
//     "templates" (templates hold colour tokens and are not pictures themselves);
//   - derived pictures: listed in "derived.xml" in the art directory, each one a template SVG with
//     its "{{token}}" marks replaced by values (colours, or "@other/picture" to embed another
//     picture). The manifest format is described in docs/art.md.
//
// The natural size of a picture is its SVG viewBox, in canvas units of the 1920 x 1080 reference
// canvas. A raster is made at whatever pixel size the caller asks for (the size the picture is shown
// at on the current screen); the picture is stretched to fill exactly that size.
//
// Rasters are cached twice: in memory (the same shared raster is handed out again) and on disk in
// the cache directory, under a key made of a hash of the SVG text and the pixel size. A second
// library opened on the same cache directory reads the stored pixels instead of rasterising. A cache
// file that is damaged or of an older format is ignored and written again.
//
// Errors are data errors: they are collected, never thrown, and the library goes on with what it
// could read. The caller logs lastErrors(). A name that is not in the library is the caller's fault
// to report (has() is false, svgText/raster give nothing).
//
// Thread safety: every member may be called from any thread; open() must not race with the others.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Natural size of a picture in canvas units (from the SVG viewBox, rounded to whole units).
struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PictureSize, PictureSize) = default;
};

class PictureLibrary {
public:
    // Pixels of one picture at one size: straight (not premultiplied) RGBA, 8 bits per channel, rows
    // top to bottom, no padding (rgba.size() == width * height * 4). Immutable once handed out.
    struct Raster {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // Counters since open(), for start-up reports and tests.
    struct Stats {
        int rasterised = 0;   // rasters drawn with librsvg
        int fromDisk = 0;     // rasters read from the disk cache
        int fromMemory = 0;   // rasters handed out again from memory
        int cacheWrites = 0;  // cache files written
        int fromPack = 0;     // rasters drawn from a picture pack
    };

    PictureLibrary();
    ~PictureLibrary();
    PictureLibrary(const PictureLibrary&) = delete;
    PictureLibrary& operator=(const PictureLibrary&) = delete;

    // Reads every SVG below artDir and the manifest artDir/"derived.xml" (optional), and checks every
    // derived picture (template found, no token left without a value, embedded pictures found, no
    // cycles). cacheDir is created when missing; an empty path turns the disk cache off. Replaces
    // whatever an earlier open() read. Returns true when nothing went wrong; otherwise lastErrors()
    // says what, and the pictures that could be read are still available.
    bool open(std::filesystem::path artDir, std::filesystem::path cacheDir);

    // Reads the picture packs below packDir (PicturePacks.h; made by tools/art_packs). Call after
    // open(). Pictures the art directory lacks become pictures of the library with their natural size
    // from the pack (and no SVG text). raster() then draws from the pack whose scale fits best (the
    // smallest at or above the needed scale, else the largest), scaled to the asked size:
    //   - in a build without the SVG rasteriser, always;
    //   - with it, when no cache file holds the raster, the pack's scale is at or above the needed
    //     one (never enlarged) and the pack drew the picture from the same SVG text; such rasters
    //     are not written to the disk cache (the pack is as quick to read), and a picture whose
    //     pack page cannot be read is rasterised instead (the fault is in lastErrors()).
    // Returns true when every pack was read without error (lastErrors() says what went wrong).
    bool openPacks(const std::filesystem::path& packDir);

    // True for a picture file or a derived picture that was read without error. librsvg parses a
    // picture only when it is first rasterised, so a has() picture can still fail in raster().
    bool has(std::string_view name) const;
    // Natural size, or nothing for an unknown name.
    std::optional<PictureSize> naturalSize(std::string_view name) const;
    // The SVG text of the picture, template tokens substituted; nothing for an unknown name.
    std::optional<std::string> svgText(std::string_view name) const;

    // The picture rasterised at exactly width x height pixels (each 1..8192). Nothing for an unknown
    // name, a bad size or an SVG librsvg cannot draw (the reason is added to lastErrors()). The raster
    // is shared with every other caller asking for the same picture text at the same size; it stays
    // valid as long as the caller holds it, even after releaseRasters() or another open().
    std::shared_ptr<const Raster> raster(std::string_view name, int width, int height);

    // The disk cache holds at most this many bytes: after each write the least recently used files
    // go, and a raster larger than the whole limit is not written at all. Kept across open().
    static constexpr std::uintmax_t kDefaultCacheLimit = 64u << 20;
    void setCacheLimit(std::uintmax_t bytes);

    // Forgets the rasters held in memory and the decoded pack pages (the disk cache stays). Frees memory once the caller has
    // turned them into textures.
    void releaseRasters();

    // Adds (or replaces) a picture from SVG text held elsewhere, such as a downloaded archive. False,
    // with the reason in lastErrors(), when the text has no usable viewBox. `where` names the source.
    bool addPicture(const std::string& name, std::string svgText, const std::string& where);
    // Forgets every picture whose name starts with `prefix` (pictures added with addPicture).
    void removePictures(std::string_view prefix);

    // Every picture name, sorted.
    std::vector<std::string> names() const;

    // Errors of the last open() and of every later call, oldest first, each one line:
    // "derived.xml:12: customers/look07/head: template 'customers/templates/x' not found".
    std::vector<std::string> lastErrors() const;

    Stats stats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace gh
