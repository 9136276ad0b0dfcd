/*
 * Draws the library's pictures at the wanted scales and writes one pack folder per scale. For each
 * scale writePacks collects the items, rasterises them on several threads, places them on pages,
 * removes the old pack from the folder, then writes the PNG pages and after them the manifest.
 * These steps share the items vector: rectangle ids are indices into it, so its order must not
 * change once it is filled. A picture that cannot be drawn makes the result false, but the others
 * are still packed.
 */
#include "platform/pictures/PackWriter.h"

#include "platform/pictures/PackManifest.h"
#include "platform/pictures/SvgText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>

namespace gh::pictures {

namespace {

using Raster = PictureLibrary::Raster;

constexpr int kPadding = 1;  // transparent pixels between pictures, so a page can also be a texture

// natural is in canvas units, size in pixels at this pack's scale. raster is null until
// rasteriseAll has run, and stays null for a picture that could not be drawn.
struct Item {
    std::string name;
    PictureSize natural, size;
    std::uint64_t textHash = 0;
    std::shared_ptr<const Raster> raster;
};

// Rasterises every item at its pack size on `jobs` threads.
void rasteriseAll(PictureLibrary& library, std::vector<Item>& items, int jobs) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // next hands each index to one thread, so no two write the same item and the vector needs
        // no lock. It must not grow meanwhile, and library.raster is called from several threads
        // at once.
        for (std::size_t i = next++; i < items.size(); i = next++)
            items[i].raster = library.raster(items[i].name, items[i].size.width, items[i].size.height);
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: jobs = 4 starts three threads, jobs = 1
    // none.
    for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

std::string familyOf(const std::string& name) { return name.substr(0, name.find('/')); }

// Places the rectangles of one family of pictures on new pages (each at most pageSize, or one
// larger picture alone), the pages trimmed to what they use.
void placeFamily(const std::vector<Item>& items, std::vector<stbrp_rect> left, int pageSize, PackManifest& m) {
    std::vector<stbrp_node> nodes;
    while (!left.empty()) {
        const int page = static_cast<int>(m.pages.size());
        // The sizes include the padding, so with pageSize 1024 a picture 1024 wide counts as 1025
        // and gets a page of its own. The front rectangle fits an empty square of this side, so
        // each round places at least one and the loop ends. Larger ones further back wait until
        // they reach the front.
        const int side = std::max({pageSize, left.front().w, left.front().h});
        std::vector<stbrp_rect> rects = left;
        if (side > pageSize) rects.resize(1);  // a picture larger than a page gets a page of its own
        nodes.resize(static_cast<std::size_t>(side));
        stbrp_context ctx;
        stbrp_init_target(&ctx, side, side, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        PackPage pg;
        char file[32];
        std::snprintf(file, sizeof file, "page-%d.png", page);
        pg.file = file;
        std::vector<int> placed;
        for (const stbrp_rect& r : rects) {
            if (!r.was_packed) continue;
            const Item& it = items[static_cast<std::size_t>(r.id)];
            PackEntry e;
            e.name = it.name;
            e.page = page;
            e.x = r.x;
            e.y = r.y;
            e.width = it.size.width;
            e.height = it.size.height;
            e.natural = it.natural;
            e.textHash = it.textHash;
            // The entry's size leaves out the padding, so the trimmed page has none at its right
            // and bottom edges.
            pg.width = std::max(pg.width, e.x + e.width);
            pg.height = std::max(pg.height, e.y + e.height);
            m.pictures.push_back(std::move(e));
            placed.push_back(r.id);
        }
        m.pages.push_back(pg);
        std::erase_if(left, [&](const stbrp_rect& r) { return std::find(placed.begin(), placed.end(), r.id) != placed.end(); });
    }
}

// Places every drawn item. Each family (the first part of the name: ui, world1, customers, ...) has
// pages of its own, so a scene that shows a few families decodes few pages.
void placeAll(const std::vector<Item>& items, int pageSize, PackManifest& m) {
    std::vector<std::pair<std::string, std::vector<stbrp_rect>>> families;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].raster) continue;
        stbrp_rect r{};
        r.id = static_cast<int>(i);
        // Padding is reserved on the right and below: a picture of 64 x 32 takes up 65 x 33.
        r.w = items[i].size.width + kPadding;
        r.h = items[i].size.height + kPadding;
        const std::string family = familyOf(items[i].name);
        if (families.empty() || families.back().first != family) families.push_back({family, {}});  // items are sorted
        families.back().second.push_back(r);
    }
    for (auto& [family, rects] : families) placeFamily(items, std::move(rects), pageSize, m);
    std::sort(m.pictures.begin(), m.pictures.end(), [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Composes and writes every page; false (with errors) when a file cannot be written.
bool writePages(const std::vector<Item>& items, const PackManifest& m, const std::filesystem::path& dir,
                std::vector<std::string>& errors) {
    std::vector<const Item*> byName;
    for (const Item& it : items) byName.push_back(&it);
    auto itemOf = [&](const std::string& name) {
        return *std::find_if(byName.begin(), byName.end(), [&](const Item* it) { return it->name == name; });
    };
    bool ok = true;
    for (std::size_t p = 0; p < m.pages.size(); ++p) {
        const PackPage& pg = m.pages[p];
        // Starts as zero bytes, that is fully transparent, which leaves the gaps between pictures
        // empty.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pg.width) * pg.height * 4, 0);
        for (const PackEntry& e : m.pictures) {
            if (e.page != static_cast<int>(p)) continue;
            const Raster& r = *itemOf(e.name)->raster;
            // Copies row by row, as page and raster differ in row length. On a page 100 wide, row
            // 2 of a picture at x 10, y 5 starts at byte (7 * 100 + 10) * 4 = 2840. The raster
            // must be e.width wide, or its rows would run into a neighbour.
            for (int y = 0; y < e.height; ++y)
                std::memcpy(pixels.data() + (static_cast<std::size_t>(e.y + y) * pg.width + e.x) * 4,
                            r.rgba.data() + static_cast<std::size_t>(y) * r.width * 4, static_cast<std::size_t>(r.width) * 4);
        }
        std::string png;
        const bool encoded = stbi_write_png_to_func(appendBytes, &png, pg.width, pg.height, 4, pixels.data(), pg.width * 4) != 0;
        if (!encoded || !writeFile(dir / pg.file, png)) {
            errors.push_back((dir / pg.file).string() + ": cannot be written");
            ok = false;
        }
    }
    return ok;
}

// Removes what an earlier run wrote into a pack folder (its manifest and pages), nothing else.
void clearPackFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove(dir / kPackManifestFile, ec);
    // Gathered first and removed after the loop, since it is unspecified what a directory iterator
    // sees when files vanish under it. Without the removal, a run with fewer pages would leave the
    // surplus of the last one behind.
    std::vector<std::filesystem::path> old;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string f = it->path().filename().string();
        if (f.starts_with("page-") && f.ends_with(".png")) old.push_back(it->path());
    }
    for (const auto& f : old) std::filesystem::remove(f, ec);
}

std::uintmax_t folderBytes(const std::filesystem::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) total += it->file_size();
    return total;
}

}  // namespace

// '%g' drops trailing zeros: 2.0 gives '2x', 1.5 gives '1.5x'. It keeps six significant digits, so
// scales must differ within these to get folders of their own.
std::string packFolderName(double scale) {
    char name[32];
    std::snprintf(name, sizeof name, "%gx", scale);
    return name;
}

// 310 x 120 at 0.25 is 77.5 x 30, and lround takes the half away from zero, to 78 x 30. A side is
// at least 1, as a 1 x 1 picture at 0.25 would otherwise round to 0 and have no pixels.
PictureSize packedSize(PictureSize natural, double scale) {
    return {std::max(1, static_cast<int>(std::lround(natural.width * scale))),
            std::max(1, static_cast<int>(std::lround(natural.height * scale)))};
}

bool writePacks(PictureLibrary& library, const std::filesystem::path& outDir, const PackOptions& options,
                std::vector<PackReport>& reports, std::vector<std::string>& errors) {
    bool ok = true;
    for (double scale : options.scales) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<Item> items;
        for (const std::string& name : library.names()) {
            const auto natural = library.naturalSize(name);
            const auto text = library.svgText(name);
            if (!natural || !text) continue;  // known from a pack only: nothing to draw it from
            items.push_back({name, *natural, packedSize(*natural, scale), svg::fnv1a(*text), nullptr});
        }
        // The library's error list is read before and after rasterising, and what was added in
        // between is passed on.
        const std::size_t errorsBefore = library.lastErrors().size();
        rasteriseAll(library, items, std::max(1, options.jobs));
        const auto libraryErrors = library.lastErrors();
        errors.insert(errors.end(), libraryErrors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), libraryErrors.end());
        for (const Item& it : items)
            if (!it.raster) ok = false;

        PackManifest m;
        m.scale = scale;
        placeAll(items, options.pageSize, m);
        const std::filesystem::path dir = outDir / packFolderName(scale);
        std::error_code ec;
        // ec is not looked at: if the folder cannot be made, the writes below fail and report it.
        std::filesystem::create_directories(dir, ec);
        clearPackFolder(dir);
        // writePages stands before ok so that it runs even after an earlier failure.
        ok = writePages(items, m, dir, errors) && ok;
        if (!writeFile(dir / kPackManifestFile, writePackManifest(m))) {
            errors.push_back((dir / kPackManifestFile).string() + ": cannot be written");
            ok = false;
        }
        // Called before the next scale is drawn; items still holds its own shared pointers until
        // this pass ends.
        library.releaseRasters();
        PackReport report;
        report.scale = scale;
        report.pictures = static_cast<int>(m.pictures.size());
        report.pages = static_cast<int>(m.pages.size());
        report.bytes = folderBytes(dir);
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reports.push_back(report);
    }
    return ok;
}

}  // namespace gh::pictures
