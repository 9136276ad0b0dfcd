#pragma once
// Making picture packs: every picture of a library (SVG files and derived pictures) rasterised at a
// few scales of the reference canvas, each scale one folder "<scale>x" (0.5x, 1x, 2x) holding
// pack.xml and its PNG atlas pages. tools/art_packs is the command line over it.
#include "platform/pictures/Pictures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gh::pictures {

struct PackOptions {
    std::vector<double> scales{0.5, 1, 2};
    int pageSize = 2048;  // pages are at most this wide and high, but for a picture larger than that
    int jobs = 1;         // rasterising threads
};

struct PackReport {
    double scale = 0;
    int pictures = 0;
    int pages = 0;
    std::uintmax_t bytes = 0;  // the pack's files on disk
    double seconds = 0;        // rasterising, packing and writing
};

// The folder name of the pack of one scale: "0.5x", "1x", "2x".
std::string packFolderName(double scale);

// The pixel size a picture of natural size `natural` has in the pack of `scale` (at least 1 x 1).
PictureSize packedSize(PictureSize natural, double scale);

// Writes one pack per scale below outDir, replacing the pages and manifest an earlier run left in
// those folders. Every picture that cannot be rasterised is an error (and missing from the pack).
// Returns true when there was no error.
bool writePacks(PictureLibrary& library, const std::filesystem::path& outDir, const PackOptions& options,
                std::vector<PackReport>& reports, std::vector<std::string>& errors);

}  // namespace gh::pictures
