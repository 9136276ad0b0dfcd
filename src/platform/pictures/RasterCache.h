#pragma once
// The picture library's disk cache of rasters: one file per picture text and pixel size, named by
// rasterCacheKey(), holding a header (format, size, hash of the SVG text, checksum of the pixels)
// and the straight RGBA pixels. A file that is damaged, of another format or for other text is
// treated as missing; files are written aside and renamed, so a reader never sees half a file.
#include "platform/pictures/Pictures.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gh::pictures {

// The cache file name (without extension) of svgText rasterised at w x h pixels. It changes with the
// cache format and the rasteriser's version, since a new librsvg may draw differently.
std::string rasterCacheKey(const std::string& svgText, int w, int h);

// The raster stored in file for text of hash textHash at w x h; null when the file is missing,
// damaged, of another format or for another text or size.
std::shared_ptr<PictureLibrary::Raster> readCachedRaster(const std::filesystem::path& file, std::uint64_t textHash,
                                                         int w, int h);

// Stores raster in file; false when the file could not be written (nothing is left behind then).
bool writeCachedRaster(const std::filesystem::path& file, std::uint64_t textHash, const PictureLibrary::Raster& raster);

// Removes the least recently used cache files (".px" files of dir, oldest modification time first)
// until the rest take at most limitBytes; returns the bytes left. Other files are left alone.
std::uintmax_t pruneRasterCache(const std::filesystem::path& dir, std::uintmax_t limitBytes);

// Marks file as just used, so pruning keeps it longest.
void touchCachedRaster(const std::filesystem::path& file);

}  // namespace gh::pictures
