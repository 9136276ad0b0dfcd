/*
 * Keeps a library of named SVG pictures and turns them into pixels on request. open() builds a new
 * state: it reads the art directory, then lets the derived-picture manifest look up texts and add
 * pictures through the ManifestHost overrides. openPacks() comes after it and adds the names that
 * only packs know. raster() then tries memory, the disk cache, the packs and finally the SVG
 * rasteriser, and remembers what it got. The state's mutex guards errors, rasters and counters,
 * but not the picture map, so pictures must not be added or removed while another thread draws.
 */
#include "platform/pictures/Pictures.h"

#include "platform/pictures/DerivedPictures.h"
#include "platform/pictures/PicturePacks.h"
#include "platform/pictures/RasterCache.h"
#include "platform/pictures/SvgRaster.h"
#include "platform/pictures/SvgText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace gh {

namespace {

// Limits each side of a request. At the limit a raster takes 8192 * 8192 * 4 bytes, which is 256
// MiB.
constexpr int kMaxRasterSide = 8192;

}  // namespace

// ---- library state ------------------------------------------------------------------------

struct PictureLibrary::State final : pictures::ManifestHost {
    // size is the view box rounded to whole pixels, while viewBox keeps the exact values for the
    // rasteriser.
    struct Picture {
        std::string text;
        PictureSize size;
        svg::ViewBox viewBox;
        bool packOnly = false;  // known from a picture pack alone: no SVG text
    };

    std::filesystem::path artDir, cacheDir;
    std::map<std::string, std::string, std::less<>> files;       // every SVG file, templates included
    std::set<std::string, std::less<>> templateFiles;            // names of files inside "templates"
    std::map<std::string, Picture, std::less<>> pictures;        // what has() answers for

    mutable std::mutex mutex;
    std::vector<std::string> errors;
    // Keyed by SVG text and pixel size, or by name and size for a picture known from a pack alone.
    std::map<std::string, std::shared_ptr<const Raster>> rasters;
    Stats stats;
    bool cacheWriteFailed = false;
    std::uintmax_t cacheLimit = kDefaultCacheLimit;
    std::mutex pruneMutex;  // one pruning pass at a time
    pictures::PicturePacks packs;

    // Takes the mutex itself, and the mutex is not recursive, so it must not be called with the
    // lock held.
    void error(std::string message) override {
        std::lock_guard lock(mutex);
        errors.push_back(std::move(message));
    }

    // --- reading ---
    void readFiles();
    void addPicture(const std::string& name, std::string text, const std::string& where) override;

    // --- what the derived-picture manifest reads ---
    const std::string* fileText(std::string_view name) const override {
        auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    }
    bool isPictureFile(std::string_view name) const override {
        return files.count(name) != 0 && templateFiles.count(name) == 0;
    }
    const std::string* pictureText(std::string_view name) const override {
        auto it = pictures.find(name);
        return it == pictures.end() ? nullptr : &it->second.text;
    }

    // --- rasters ---
    void writeCache(const std::filesystem::path& file, std::uint64_t textHash, const Raster& r);
    std::shared_ptr<Raster> rasterise(const std::string& name, const Picture& p, int w, int h);
    bool packFits(std::string_view name, const Picture& p, int w, int h) const;
    std::shared_ptr<Raster> fromPack(std::string_view name, int w, int h);
};

// Fills files, templateFiles and pictures from the art directory. A file with a problem is
// reported and skipped, and reading goes on with the next.
void PictureLibrary::State::readFiles() {
    std::error_code ec;
    if (!std::filesystem::is_directory(artDir, ec)) {
        error(artDir.string() + ": art directory not found");
        return;
    }
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(artDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".svg") paths.push_back(it->path());
    }
    // The walk's order is unspecified, so sorting keeps the order of the errors the same between
    // runs.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // The walk yields artDir / entry, so the name is the rest of the path as written (resolving
        // both through the file system, as relative() does, costs a readlink per component per file).
        std::filesystem::path rel = path.lexically_relative(artDir);
        // For artDir "art", the file "art/ui/icon.svg" becomes the picture "ui/icon".
        // generic_string() gives forward slashes on every platform, so names do not depend on the
        // system.
        std::string name = rel.replace_extension().generic_string();
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves the stream neither good nor at its end, which
        // tells it from an empty file.
        if (!in.good() && !in.eof()) {
            error(name + ".svg: cannot be read");
            continue;
        }
        if (!svg::validName(name)) {
            error(name + ".svg: not a valid picture name (letters, digits, '_', '-' and '/')");
            continue;
        }
        bool isTemplate = false;
        // A directory named "templates" counts at any depth, so "ui/templates/button" is a
        // template too.
        for (const auto& part : rel) isTemplate = isTemplate || part == "templates";
        // This is a copy because the text itself is moved into the picture below. Templates end
        // here: they can be looked up through fileText(), but has() does not know them.
        files[name] = text;
        if (isTemplate) {
            templateFiles.insert(name);
            continue;
        }
        if (auto tokens = svg::tokensIn(text); !tokens.empty()) {
            error(name + ".svg: token '{{" + tokens.front() + "}}' outside a templates directory");
            continue;
        }
        addPicture(name, std::move(text), name + ".svg");
    }
}

// A name that already exists is replaced. Text without a usable view box is reported and leaves
// the map as it was.
void PictureLibrary::State::addPicture(const std::string& name, std::string text, const std::string& where) {
    auto vb = svg::readViewBox(text);
    if (!vb) {
        error(where + ": " + name + ": the root <svg> has no usable viewBox (or width and height)");
        return;
    }
    // lround rounds halves away from zero, so a view box 23.5 wide gives a natural width of 24.
    PictureSize size{static_cast<int>(std::lround(vb->w)), static_cast<int>(std::lround(vb->h))};
    pictures[name] = Picture{std::move(text), size, *vb};
}

// ---- rasters ------------------------------------------------------------------------------

void PictureLibrary::State::writeCache(const std::filesystem::path& file, std::uint64_t textHash, const Raster& r) {
    if (r.rgba.size() > cacheLimit) return;  // it would push out everything else and still not fit
    bool written = pictures::writeCachedRaster(file, textHash, r);
    if (written) {
        pictures::touchCachedRaster(file);
        {
            // This scope ends before the state's mutex is taken, so a slow pruning pass does not
            // hold up threads that only need the memory cache or the error list.
            std::lock_guard prune(pruneMutex);
            pictures::pruneRasterCache(cacheDir, cacheLimit);
        }
        std::lock_guard lock(mutex);
        ++stats.cacheWrites;
        return;
    }
    std::lock_guard lock(mutex);
    // Reported once per open(), since an unwritable directory would otherwise add an error for
    // each picture drawn.
    if (!cacheWriteFailed) errors.push_back(cacheDir.string() + ": cannot write picture cache files");
    cacheWriteFailed = true;
}

std::shared_ptr<PictureLibrary::Raster> PictureLibrary::State::rasterise(const std::string& name, const Picture& p,
                                                                        int w, int h) {
#if GH_SVG_RASTER
    std::string why;
    std::shared_ptr<Raster> r = pictures::rasteriseSvg(p.text, p.viewBox, w, h, why);
    if (!r) error(name + ": " + why);
    return r;
#else
    (void)p;
    error(name + ": no picture pack has it at " + std::to_string(w) + "x" + std::to_string(h) +
          " and this build has no SVG rasteriser");
    return nullptr;
#endif
}

// With a rasteriser built in, a pack serves a picture that has text only if it need not be
// enlarged and was drawn from the same text. A 100x100 picture at 150x150 needs 1.5 and can use
// the 2x pack; at 300x300 it needs 3 and is rasterised instead. Without a rasteriser, whatever
// pack has the picture will do, enlarged or outdated as it may be.
bool PictureLibrary::State::packFits(std::string_view name, const Picture& p, int w, int h) const {
    const auto choice = packs.choose(name, w, h);
    if (!choice) return false;
#if GH_SVG_RASTER
    return p.packOnly || (choice->scale >= choice->needed && choice->textHash == svg::fnv1a(p.text));
#else
    (void)p;
    return true;
#endif
}

// The packs have released their own mutex by the time error() takes the state's, so the two are
// not held together.
std::shared_ptr<PictureLibrary::Raster> PictureLibrary::State::fromPack(std::string_view name, int w, int h) {
    std::string why;
    auto r = packs.raster(name, w, h, why);
    if (!r) error(why);
    return r;
}

// ---- public API ---------------------------------------------------------------------------

PictureLibrary::PictureLibrary() : state_(std::make_unique<State>()) {}
PictureLibrary::~PictureLibrary() = default;

void PictureLibrary::setCacheLimit(std::uintmax_t bytes) { state_->cacheLimit = bytes; }

// Everything but the cache limit is discarded, including opened packs and pictures added by hand,
// so openPacks() and addPicture() must follow this call.
bool PictureLibrary::open(std::filesystem::path artDir, std::filesystem::path cacheDir) {
    const std::uintmax_t limit = state_ ? state_->cacheLimit : kDefaultCacheLimit;
    state_ = std::make_unique<State>();
    state_->cacheLimit = limit;
    state_->artDir = std::move(artDir);
    state_->cacheDir = std::move(cacheDir);
    if (!state_->cacheDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(state_->cacheDir, ec);
        if (ec) state_->error(state_->cacheDir.string() + ": cannot create the picture cache: " + ec.message());
    }
    if (!state_->cacheDir.empty()) pictures::pruneRasterCache(state_->cacheDir, limit);  // left larger by an earlier run
    // The files must be read before the derived pictures, whose manifest looks its sources up
    // among them.
    state_->readFiles();
    pictures::readDerivedPictures(state_->artDir, *state_);
    return state_->errors.empty();
}

// Adds what the packs know to the library without replacing a picture that already has SVG text.
bool PictureLibrary::openPacks(const std::filesystem::path& packDir) {
    State& s = *state_;
    std::vector<std::string> errors;
    s.packs.open(packDir, errors);
    for (const auto& [name, natural] : s.packs.pictures()) {
        if (s.pictures.count(name) != 0) continue;
        // There is no SVG to read a view box from, so one is made that starts at 0, 0 and has the
        // natural size.
        svg::ViewBox vb{0, 0, static_cast<double>(natural.width), static_cast<double>(natural.height)};
        s.pictures[name] = State::Picture{std::string(), natural, vb, true};
    }
    for (auto& e : errors) s.error(std::move(e));
    // Moving the strings out leaves the vector's length unchanged, so this still tells whether
    // there were errors.
    return errors.empty();
}

bool PictureLibrary::has(std::string_view name) const { return state_->pictures.count(name) != 0; }

std::optional<PictureSize> PictureLibrary::naturalSize(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end()) return std::nullopt;
    return it->second.size;
}

// A picture known from a pack alone gives nothing here although has() answers true for it.
std::optional<std::string> PictureLibrary::svgText(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end() || it->second.packOnly) return std::nullopt;
    return it->second.text;
}

bool PictureLibrary::addPicture(const std::string& name, std::string svgText, const std::string& where) {
    state_->addPicture(name, std::move(svgText), where);
    return has(name);
}

// The map is sorted, so names sharing a prefix lie next to each other and the loop can stop at the
// first that differs. Rasters in memory stay until releaseRasters(). An empty prefix matches every
// name and clears the library.
void PictureLibrary::removePictures(std::string_view prefix) {
    auto& pictures = state_->pictures;
    for (auto it = pictures.lower_bound(prefix); it != pictures.end() && it->first.starts_with(prefix);)
        it = pictures.erase(it);
}

// An unknown name gives null without an error, while a bad size or a failed drawing is reported as
// well. Failures are not remembered here, so the next request tries again.
std::shared_ptr<const PictureLibrary::Raster> PictureLibrary::raster(std::string_view name, int width, int height) {
    State& s = *state_;
    auto it = s.pictures.find(name);
    if (it == s.pictures.end()) return nullptr;
    if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
        s.error(std::string(name) + ": cannot rasterise at " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    const State::Picture& picture = it->second;
    // A picture known from a pack alone has no text to key it by, and no disk cache file.
    std::string key = picture.packOnly ? "pack " + std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height)
                                       : pictures::rasterCacheKey(picture.text, width, height);
    {
        // The lock covers only the lookup. Loading and drawing below run without it, so threads
        // can work on different pictures at once.
        std::lock_guard lock(s.mutex);
        if (auto hit = s.rasters.find(key); hit != s.rasters.end()) {
            ++s.stats.fromMemory;
            return hit->second;
        }
    }
    std::uint64_t textHash = svg::fnv1a(picture.text);
    // An empty path means there is no disk cache for this picture, and it skips both the read here
    // and the write below.
    std::filesystem::path file = s.cacheDir.empty() || picture.packOnly ? std::filesystem::path() : s.cacheDir / (key + ".px");
    std::shared_ptr<Raster> r = file.empty() ? nullptr : pictures::readCachedRaster(file, textHash, width, height);
    bool fromDisk = r != nullptr;
    bool fromPack = false;
    if (fromDisk) pictures::touchCachedRaster(file);
    if (!r && s.packFits(name, picture, width, height)) {
        r = s.fromPack(name, width, height);  // a damaged pack is told, and the picture rasterised
        fromPack = r != nullptr;
        if (!r && picture.packOnly) return nullptr;  // no text to rasterise
    }
    if (!r) {
        r = s.rasterise(std::string(name), picture, width, height);
        if (!r) return nullptr;
        // Only rasterised pictures are written to disk. Those from a pack are cut again from its
        // pages when they are no longer in memory.
        if (!file.empty()) s.writeCache(file, textHash, *r);
    }
    std::lock_guard lock(s.mutex);
    ++(fromDisk ? s.stats.fromDisk : fromPack ? s.stats.fromPack : s.stats.rasterised);
    // Two threads may have drawn the same picture meanwhile. emplace keeps the first raster, and
    // returning pos->second gives both threads that one; r may be empty by now and must not be
    // used.
    auto [pos, inserted] = s.rasters.emplace(key, std::move(r));
    return pos->second;
}

// Frees the library's rasters and the packs' decoded pages. Rasters already handed out live on
// through their shared_ptr, and the disk cache is not touched.
void PictureLibrary::releaseRasters() {
    {
        std::lock_guard lock(state_->mutex);
        state_->rasters.clear();
    }
    state_->packs.releasePages();
}

// The names come out sorted because the map is, and include pictures known from packs alone.
std::vector<std::string> PictureLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(state_->pictures.size());
    for (const auto& [name, p] : state_->pictures) out.push_back(name);
    return out;
}

// Returns a copy made under the lock, since drawing on other threads may append meanwhile. Errors
// pile up from open() on and are not cleared by reading them.
std::vector<std::string> PictureLibrary::lastErrors() const {
    std::lock_guard lock(state_->mutex);
    return state_->errors;
}

PictureLibrary::Stats PictureLibrary::stats() const {
    std::lock_guard lock(state_->mutex);
    return state_->stats;
}

}  // namespace gh
