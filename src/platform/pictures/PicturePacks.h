#pragma once
// PicturePacks: the pictures of every pack below one folder, drawn at any size from the pack whose
// scale fits best. A pack is a folder holding pack.xml (PackManifest.h) and its PNG atlas pages; the
// tool tools/art_packs makes them. Pages are decoded when a picture on them is first asked for and
// kept until releasePages(), at most about 96 MiB of them (the least recently used go first). Errors (a bad manifest line, a page that cannot be read, a picture no
// pack has) are returned as "file:line: name: what" lines; the caller keeps them with its own.
//
// Thread safety: raster() and releasePages() may be called from any thread; open() must not race
// with the others.
#include "platform/pictures/Pictures.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh::pictures {

// The index of the scale to draw from when `needed` is wanted: the smallest at or above it, else the
// largest. -1 for no scales.
int choosePackScale(const std::vector<double>& scales, double needed);

// The scale a picture of natural size `natural` is needed at when it is drawn at width x height.
double neededScale(PictureSize natural, int width, int height);

// src resampled to exactly width x height (straight RGBA in and out; alpha-weighted filtering, so
// transparent pixels do not darken edges). A copy when the sizes are the same.
std::shared_ptr<PictureLibrary::Raster> resampleRaster(const PictureLibrary::Raster& src, int width, int height);

class PicturePacks {
public:
    PicturePacks();
    ~PicturePacks();
    PicturePacks(const PicturePacks&) = delete;
    PicturePacks& operator=(const PicturePacks&) = delete;

    // Reads every pack folder directly below dir (folders without pack.xml are ignored). Replaces
    // what an earlier open() read. Errors go to errors.
    void open(const std::filesystem::path& dir, std::vector<std::string>& errors);

    bool empty() const;
    // Every pack's scale, smallest first.
    std::vector<double> scales() const;
    // Every picture some pack has, with its natural size; sorted by name.
    std::vector<std::pair<std::string, PictureSize>> pictures() const;
    bool has(std::string_view name) const;

    // The pack raster() would draw `name` from at width x height: its scale, the scale the picture is
    // needed at, and the hash of the SVG text the pack drew it from. Nothing when no pack has it.
    struct Choice {
        double scale = 0, needed = 0;
        std::uint64_t textHash = 0;
    };
    std::optional<Choice> choose(std::string_view name, int width, int height) const;

    // The picture at exactly width x height from the pack choose() names. Null, with the reason in
    // error, when no pack has it or its page cannot be read.
    std::shared_ptr<PictureLibrary::Raster> raster(std::string_view name, int width, int height, std::string& error);

    // Forgets the decoded pages (they are decoded again when needed).
    void releasePages();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace gh::pictures
