/*
 * Stores each raster as a 32-byte header followed by its raw pixels, and hands it back only when
 * the header matches the request and the pixels match their checksum. A caller forms the file name
 * with the key function and also passes a text hash, which is written into the header and compared
 * again on reading. Pruning orders files by modification time, so a file has to be touched on each
 * use for that order to mean least recently used. File errors surface as null, false or a skipped
 * entry, and the only state kept between calls is a counter for temporary names.
 */
#include "platform/pictures/RasterCache.h"

#include "platform/pictures/SvgRaster.h"
#include "platform/pictures/SvgText.h"


#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <vector>
#include <unistd.h>

namespace gh::pictures {

namespace {

// Goes into both the file name and the header. Raise it whenever the header or pixel layout
// changes: old files then no longer match and stay on disk until pruning removes them.
constexpr std::uint32_t kCacheFormat = 1;
constexpr char kCacheMagic[4] = {'G', 'H', 'P', 'X'};

// A checksum for cache payloads (megabytes): eight bytes per step.
std::uint64_t payloadHash(const std::uint8_t* data, std::size_t size) {
    // The size is mixed into the start value, so payloads of different lengths start from
    // different states.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        // Multiplication carries changes only towards the high bits; the shift brings them back
        // down before the next word.
        h ^= h >> 29;
    }
    // Takes the bytes left after the last whole word. A 3 x 1 raster has 12 bytes: one step of
    // eight, then four single ones.
    for (; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Written and read as raw bytes, so field order and widths are the file format. The fields fill 4
// + 4 + 4 + 4 + 8 + 8 = 32 bytes without padding.
struct CacheHeader {
    char magic[4];
    std::uint32_t format;
    std::uint32_t width, height;
    std::uint64_t textHash;
    std::uint64_t payloadHash;
};
static_assert(sizeof(CacheHeader) == 32);

}  // namespace

std::string rasterCacheKey(const std::string& text, int w, int h) {
    // The renderer's version is part of the key: a new librsvg may draw differently.
#if GH_SVG_RASTER
    std::string salt = "v" + std::to_string(kCacheFormat) + " " + svgRasteriserVersion();
#else
    std::string salt = "v" + std::to_string(kCacheFormat) + " no rasteriser";
#endif
    // The hash of the salt is the start value for hashing the text, so a change in either gives
    // another name. At 300 x 200 the key is sixteen hex digits followed by "-300x200".
    return svg::hex64(svg::fnv1a(text, svg::fnv1a(salt))) + "-" + std::to_string(w) + "x" + std::to_string(h);
}

std::shared_ptr<PictureLibrary::Raster> readCachedRaster(const std::filesystem::path& file, std::uint64_t textHash,
                                                         int w, int h) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    CacheHeader head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return nullptr;
    if (std::memcmp(head.magic, kCacheMagic, 4) != 0 || head.format != kCacheFormat ||
        head.width != static_cast<std::uint32_t>(w) || head.height != static_cast<std::uint32_t>(h) ||
        head.textHash != textHash)
        return nullptr;
    auto r = std::make_shared<PictureLibrary::Raster>();
    r->width = w;
    r->height = h;
    // Memory is reserved only after the header has matched w and h, so a damaged header cannot
    // dictate the amount.
    r->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (!in.read(reinterpret_cast<char*>(r->rgba.data()), static_cast<std::streamsize>(r->rgba.size())))
        return nullptr;
    // A file with bytes after the pixels is rejected too; the read above only catches one that is
    // too short.
    if (in.peek() != std::char_traits<char>::eof()) return nullptr;
    if (payloadHash(r->rgba.data(), r->rgba.size()) != head.payloadHash) return nullptr;
    return r;
}

bool writeCachedRaster(const std::filesystem::path& file, std::uint64_t textHash, const PictureLibrary::Raster& r) {
    CacheHeader head{};
    std::memcpy(head.magic, kCacheMagic, 4);
    head.format = kCacheFormat;
    head.width = static_cast<std::uint32_t>(r.width);
    head.height = static_cast<std::uint32_t>(r.height);
    head.textHash = textHash;
    head.payloadHash = payloadHash(r.rgba.data(), r.rgba.size());

    // Written aside and renamed, so a reader never sees half a file.
    static std::atomic<unsigned> counter{0};
    // The suffix follows the full name, so the temporary file lies in the same directory, where a
    // rename can replace the target in one step, and lacks the ".px" ending that pruning looks
    // for. The process id separates processes, the counter separates threads.
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    bool ok;
    {
        // The block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(r.rgba.data()), static_cast<std::streamsize>(r.rgba.size()));
        ok = static_cast<bool>(out);
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::uintmax_t pruneRasterCache(const std::filesystem::path& dir, std::uintmax_t limitBytes) {
    struct Entry {
        std::filesystem::file_time_type used;
        std::filesystem::path path;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        // Kept apart from ec, so a file that vanishes during the scan is skipped without ending
        // the loop.
        std::error_code fileEc;
        if (p.extension() != ".px" || !it->is_regular_file(fileEc)) continue;
        const std::uintmax_t size = it->file_size(fileEc);
        if (fileEc) continue;
        const auto used = it->last_write_time(fileEc);
        if (fileEc) continue;
        entries.push_back({used, p, size});
        total += size;
    }
    if (total <= limitBytes) return total;
    // Equal times are ordered by path, which keeps the choice of victims repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used != b.used ? a.used < b.used : a.path < b.path; });
    for (const Entry& e : entries) {
        if (total <= limitBytes) break;
        std::error_code removeEc;
        // A file that is already gone counts as freed; one that cannot be removed stays in the
        // total and the next newer one is tried. With files of 40, 30 and 20 bytes, oldest first,
        // and a limit of 60, removing the first leaves 50 and the loop stops.
        if (std::filesystem::remove(e.path, removeEc) || !std::filesystem::exists(e.path, removeEc)) total -= e.size;
    }
    return total;
}

void touchCachedRaster(const std::filesystem::path& file) {
    // The error is dropped: a failed touch only leaves the file looking older to the pruning.
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

}  // namespace gh::pictures
