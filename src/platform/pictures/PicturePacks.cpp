/*
 * Serves pictures out of folders of prescaled PNG atlases, at whatever pixel size is asked for.
 * open() reads the manifests and leaves the packs sorted by scale, which choose() and scales()
 * rely on. raster() lets choose() pick a pack, gets the atlas page from State::page(), cuts the
 * picture's rectangle out of it and passes it through resampleRaster() when the size differs.
 * Decoded pages are shared between calls and held in a least recently used list under one mutex,
 * while the list of packs itself stays fixed after open().
 */
#include "platform/pictures/PicturePacks.h"

#include "platform/pictures/PackManifest.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <map>

// stb's image reader and resizer are header-only and compile for every target, the browser's too.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

namespace gh::pictures {

namespace {

using Raster = PictureLibrary::Raster;

// pages and pageFailed run parallel to manifest.pages, so one page index addresses all three.
// byName holds indexes rather than pointers, so it stays right when a Pack is moved into the list
// or sorted.
struct Pack {
    std::filesystem::path dir;
    std::string manifestFile;  // as errors name it
    PackManifest manifest;
    std::map<std::string, std::size_t, std::less<>> byName;  // index into manifest.pictures
    std::vector<std::shared_ptr<const Raster>> pages;        // decoded pages (null: not yet)
    std::vector<bool> pageFailed;                             // told once, not tried again
};

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

// Keeps the best index so far and lets a scale that reaches needed beat one that does not. With
// scales 0.5, 1, 2 and needed 0.75, 0.5 is taken first, 1 replaces it because it fits, and 2 loses
// because it is larger than necessary. With needed 3 nothing fits and the largest, 2, wins. The
// input need not be sorted, and of equal scales the earlier index stays.
int choosePackScale(const std::vector<double>& scales, double needed) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(scales.size()); ++i) {
        const double s = scales[static_cast<std::size_t>(i)];
        if (best < 0) {
            best = i;
            continue;
        }
        const double b = scales[static_cast<std::size_t>(best)];
        const bool sFits = s >= needed, bFits = b >= needed;
        // When just one of the two fits, fitting decides. Otherwise the smaller wins among those
        // that fit and the larger among those that do not.
        if (sFits != bFits) {
            if (sFits) best = i;
        } else if (sFits ? s < b : s > b) {
            best = i;
        }
    }
    return best;
}

// The larger of the two ratios is used so that neither side has to be enlarged. A 100x50 picture
// drawn at 200x75 gives 2 and 1.5, so it needs scale 2.
double neededScale(PictureSize natural, int width, int height) {
    assert(natural.width > 0 && natural.height > 0 && "neededScale: a picture has a positive natural size");
    return std::max(static_cast<double>(width) / natural.width, static_cast<double>(height) / natural.height);
}

// Returns a new raster in either case, so the caller may change the result without touching src.
std::shared_ptr<Raster> resampleRaster(const Raster& src, int width, int height) {
    assert(width > 0 && height > 0 && "resampleRaster: the target size is positive");
    auto out = std::make_shared<Raster>();
    out->width = width;
    out->height = height;
    if (src.width == width && src.height == height) {
        out->rgba = src.rgba;
        return out;
    }
    // The cast comes first so that the whole product is computed in size_t and not in int.
    out->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Colour is weighted by alpha (channel 3), in the stored (sRGB-encoded) values as the rasteriser
    // blends; edges clamp, and every picture has a transparent margin.
    stbir_resize_uint8_generic(src.rgba.data(), src.width, src.height, src.width * 4, out->rgba.data(), width, height,
                               width * 4, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                               nullptr);
    return out;
}

// ---- the packs ----------------------------------------------------------------------------

// Decoded pages kept at once: a first frame asks for pictures of many pages, and a 2x page is up to
// 16 MiB (a background alone, 32 MiB). The pages used longest ago go first.
constexpr std::size_t kPageBudgetBytes = 96u << 20;

// decoded names each page currently held, and decodedBytes is the sum of their rgba sizes, so
// pages, decoded and decodedBytes have to change together under the mutex. The Pack pointers point
// into packs, so that vector must not grow or be reordered once a page has been decoded.
struct PicturePacks::State {
    std::vector<Pack> packs;  // smallest scale first
    mutable std::mutex mutex;  // pages, their failures and their use
    std::vector<std::pair<Pack*, std::size_t>> decoded;  // least recently used first
    std::size_t decodedBytes = 0;

    void used(Pack& pack, std::size_t index);
    void keepWithinBudget();

    std::shared_ptr<const Raster> page(Pack& pack, int index, std::string& error);
};

// Moves the page to the most recently used end, adding it if it is new. The caller must hold the
// mutex.
void PicturePacks::State::used(Pack& pack, std::size_t index) {
    auto it = std::find(decoded.begin(), decoded.end(), std::make_pair(&pack, index));
    if (it != decoded.end()) decoded.erase(it);
    decoded.emplace_back(&pack, index);
}

// Drops pages from the least recently used end until the budget holds. Six 2048x2048 pages of 16
// MiB make exactly 96 MiB and all stay; a seventh pushes out the oldest. The caller must hold the
// mutex.
void PicturePacks::State::keepWithinBudget() {
    // The page just decoded (the last) stays even when it alone is over the budget.
    while (decodedBytes > kPageBudgetBytes && decoded.size() > 1) {
        auto [pack, index] = decoded.front();
        decoded.erase(decoded.begin());
        decodedBytes -= pack->pages[index]->rgba.size();
        // This gives up only the pack's own reference. A raster() call still copying from the page
        // holds another, so the pixels live until it is done.
        pack->pages[index] = nullptr;
    }
}

// The mutex is held through reading and decoding, so two threads wanting the same page decode it
// once and the second finds it ready. Index must be a valid index into the manifest's pages.
std::shared_ptr<const Raster> PicturePacks::State::page(Pack& pack, int index, std::string& error) {
    const auto i = static_cast<std::size_t>(index);
    std::lock_guard lock(mutex);
    if (pack.pages[i]) {
        used(pack, i);
        return pack.pages[i];
    }
    const PackPage& p = pack.manifest.pages[i];
    const std::string where = "page '" + p.file + "' (line " + std::to_string(p.line) + "): ";
    if (pack.pageFailed[i]) {
        error = where + "cannot be read";
        return nullptr;
    }
    // Marking the failure up front means that each early return below leaves the page marked, and
    // only the success path clears it. A bad page is therefore read from disk once, and later
    // requests get the short error above.
    pack.pageFailed[i] = true;  // until it is read
    const auto bytes = readFile(pack.dir / p.file);
    if (!bytes) {
        error = where + "cannot be read";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes the decoder deliver RGBA whatever the file stores, which is why the byte
    // counts below use 4 and ignore channels.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                            static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = where + "not a readable PNG (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    // Picture rectangles are given in the manifest's page coordinates, so a page of another size
    // would yield the wrong pixels.
    if (w != p.width || h != p.height) {
        stbi_image_free(pixels);
        error = where + "it is " + std::to_string(w) + "x" + std::to_string(h) + ", the manifest says " +
                std::to_string(p.width) + "x" + std::to_string(p.height);
        return nullptr;
    }
    auto r = std::make_shared<Raster>();
    r->width = w;
    r->height = h;
    r->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    pack.pageFailed[i] = false;
    pack.pages[i] = r;
    decodedBytes += r->rgba.size();
    // The page has to be listed as most recently used before trimming, since trimming spares the
    // last entry and that must be this page.
    used(pack, i);
    keepWithinBudget();
    return r;
}

PicturePacks::PicturePacks() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
PicturePacks::~PicturePacks() = default;

// Starts from a fresh State, so decoded pages and remembered failures of an earlier open() go too.
// A pack with a problem is reported and skipped, and the others still load.
void PicturePacks::open(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    state_ = std::make_unique<State>();
    std::error_code ec;
    std::vector<std::filesystem::path> folders;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_directory() && std::filesystem::is_regular_file(it->path() / kPackManifestFile))
            folders.push_back(it->path());
    }
    if (ec) errors.push_back(dir.string() + ": the picture packs cannot be listed: " + ec.message());
    // Directory order is unspecified. Sorting makes the order of errors, and the winner among
    // packs of equal scale, the same on each run.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        Pack pack;
        pack.dir = folder;
        pack.manifestFile = (folder / kPackManifestFile).string();
        const auto text = readFile(folder / kPackManifestFile);
        if (!text) {
            errors.push_back(pack.manifestFile + ": cannot be read");
            continue;
        }
        pack.manifest = readPackManifest(*text, pack.manifestFile, errors);
        if (pack.manifest.pictures.empty()) continue;
        for (std::size_t i = 0; i < pack.manifest.pictures.size(); ++i) pack.byName[pack.manifest.pictures[i].name] = i;
        pack.pages.resize(pack.manifest.pages.size());
        pack.pageFailed.assign(pack.manifest.pages.size(), false);
        // raster() finds its pack again by scale alone, so scales must be unique. The folder that
        // sorts first keeps the scale.
        const bool sameScale = std::any_of(state_->packs.begin(), state_->packs.end(),
                                           [&](const Pack& p) { return p.manifest.scale == pack.manifest.scale; });
        if (sameScale) {
            errors.push_back(pack.manifestFile + ": another pack has the same scale; this one is not used");
            continue;
        }
        state_->packs.push_back(std::move(pack));
    }
    std::sort(state_->packs.begin(), state_->packs.end(),
              [](const Pack& a, const Pack& b) { return a.manifest.scale < b.manifest.scale; });
}

bool PicturePacks::empty() const { return state_->packs.empty(); }

std::vector<double> PicturePacks::scales() const {
    std::vector<double> out;
    for (const Pack& p : state_->packs) out.push_back(p.manifest.scale);
    return out;
}

// emplace keeps the first entry for a name, so the natural size comes from the smallest-scale pack
// that has the picture.
std::vector<std::pair<std::string, PictureSize>> PicturePacks::pictures() const {
    std::map<std::string, PictureSize> all;
    for (const Pack& p : state_->packs)
        for (const PackEntry& e : p.manifest.pictures) all.emplace(e.name, e.natural);
    return {all.begin(), all.end()};
}

bool PicturePacks::has(std::string_view name) const {
    return std::any_of(state_->packs.begin(), state_->packs.end(),
                       [&](const Pack& p) { return p.byName.find(name) != p.byName.end(); });
}

// Builds two parallel lists from just the packs that hold the name, so the index from
// choosePackScale() fits both. A picture found only in the 0.5x and 2x packs is thus chosen
// between those two.
std::optional<PicturePacks::Choice> PicturePacks::choose(std::string_view name, int width, int height) const {
    std::vector<double> scales;
    std::vector<const PackEntry*> entries;
    for (const Pack& p : state_->packs) {
        auto it = p.byName.find(name);
        if (it == p.byName.end()) continue;
        scales.push_back(p.manifest.scale);
        entries.push_back(&p.manifest.pictures[it->second]);
    }
    if (entries.empty()) return std::nullopt;
    // Packs are sorted by scale, so back() is the entry of the largest pack that has the picture,
    // and its natural size sets the needed scale.
    const double needed = neededScale(entries.back()->natural, width, height);
    const auto best = static_cast<std::size_t>(choosePackScale(scales, needed));
    return Choice{scales[best], needed, entries[best]->textHash};
}

std::shared_ptr<Raster> PicturePacks::raster(std::string_view name, int width, int height, std::string& error) {
    const auto choice = choose(name, width, height);
    if (!choice) {
        error = std::string(name) + ": no picture pack has it";
        return nullptr;
    }
    // The exact comparison of doubles works because choice->scale is a copy of this very value.
    // The pack is certain to be found, and to hold the name, since choose() considered no others.
    Pack& pack = *std::find_if(state_->packs.begin(), state_->packs.end(),
                               [&](const Pack& p) { return p.manifest.scale == choice->scale; });
    const PackEntry& e = pack.manifest.pictures[pack.byName.find(name)->second];
    std::string why;
    const auto page = state_->page(pack, e.page, why);
    if (!page) {
        error = pack.manifestFile + ":" + std::to_string(e.line) + ": " + e.name + ": " + why;
        return nullptr;
    }
    Raster cut;
    cut.width = e.width;
    cut.height = e.height;
    cut.rgba.resize(static_cast<std::size_t>(e.width) * e.height * 4);
    for (int y = 0; y < e.height; ++y) {
        // Pixel (x, y) of a page starts at byte (y * page width + x) * 4. A picture at x 10, y 20
        // on a 2048 wide page has its first row at (20 * 2048 + 10) * 4 = 163880.
        const std::uint8_t* from = page->rgba.data() + (static_cast<std::size_t>(e.y + y) * page->width + e.x) * 4;
        std::memcpy(cut.rgba.data() + static_cast<std::size_t>(y) * e.width * 4, from, static_cast<std::size_t>(e.width) * 4);
    }
    if (cut.width == width && cut.height == height) return std::make_shared<Raster>(std::move(cut));
    return resampleRaster(cut, width, height);
}

// Calls still using a page keep it alive through their own shared_ptr. pageFailed is left alone,
// so a page that failed is not tried again until the next open().
void PicturePacks::releasePages() {
    std::lock_guard lock(state_->mutex);
    for (Pack& p : state_->packs) std::fill(p.pages.begin(), p.pages.end(), nullptr);
    state_->decoded.clear();
    state_->decodedBytes = 0;
}

}  // namespace gh::pictures
