#include "platform/pictures/Pictures.h"

#include "platform/pictures/DerivedPictures.h"
#include "platform/pictures/RasterCache.h"
#include "platform/pictures/SvgText.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace gh {

namespace {

constexpr int kMaxRasterSide = 8192;

}  // namespace

// ---- library state ------------------------------------------------------------------------

struct PictureLibrary::State final : pictures::ManifestHost {
    struct Picture {
        std::string text;
        PictureSize size;
        svg::ViewBox viewBox;
    };

    std::filesystem::path artDir, cacheDir;
    std::map<std::string, std::string, std::less<>> files;       // every SVG file, templates included
    std::set<std::string, std::less<>> templateFiles;            // names of files inside "templates"
    std::map<std::string, Picture, std::less<>> pictures;        // what has() answers for

    mutable std::mutex mutex;
    std::vector<std::string> errors;
    std::map<std::string, std::shared_ptr<const Raster>> rasters;
    Stats stats;
    bool cacheWriteFailed = false;
    std::uintmax_t cacheLimit = kDefaultCacheLimit;
    std::mutex pruneMutex;  // one pruning pass at a time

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
};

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
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // The walk yields artDir / entry, so the name is the rest of the path as written (resolving
        // both through the file system, as relative() does, costs a readlink per component per file).
        std::filesystem::path rel = path.lexically_relative(artDir);
        std::string name = rel.replace_extension().generic_string();
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            error(name + ".svg: cannot be read");
            continue;
        }
        if (!svg::validName(name)) {
            error(name + ".svg: not a valid picture name (letters, digits, '_', '-' and '/')");
            continue;
        }
        bool isTemplate = false;
        for (const auto& part : rel) isTemplate = isTemplate || part == "templates";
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

void PictureLibrary::State::addPicture(const std::string& name, std::string text, const std::string& where) {
    auto vb = svg::readViewBox(text);
    if (!vb) {
        error(where + ": " + name + ": the root <svg> has no usable viewBox (or width and height)");
        return;
    }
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
            std::lock_guard prune(pruneMutex);
            pictures::pruneRasterCache(cacheDir, cacheLimit);
        }
        std::lock_guard lock(mutex);
        ++stats.cacheWrites;
        return;
    }
    std::lock_guard lock(mutex);
    if (!cacheWriteFailed) errors.push_back(cacheDir.string() + ": cannot write picture cache files");
    cacheWriteFailed = true;
}

std::shared_ptr<PictureLibrary::Raster> PictureLibrary::State::rasterise(const std::string& name, const Picture& p,
                                                                        int w, int h) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(p.text.data()), p.text.size(), &err);
    if (!handle) {
        error(name + ": librsvg cannot read it: " + (err ? err->message : "unknown error"));
        if (err) g_error_free(err);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Stretch the viewBox onto exactly w x h pixels.
    cairo_scale(cr, w / p.viewBox.w, h / p.viewBox.h);
    RsvgRectangle viewport{0, 0, p.viewBox.w, p.viewBox.h};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(handle);

    std::shared_ptr<Raster> r;
    if (!drawn) {
        error(name + ": librsvg cannot draw it: " + (err ? err->message : "unknown error"));
        if (err) g_error_free(err);
    } else {
        cairo_surface_flush(surface);
        r = std::make_shared<Raster>();
        r->width = w;
        r->height = h;
        r->rgba.resize(static_cast<std::size_t>(w) * h * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            std::uint8_t* dst = r->rgba.data() + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                // Cairo keeps premultiplied ARGB in native-endian words; hand out straight RGBA bytes.
                std::uint32_t px = row[x];
                std::uint32_t a = px >> 24;
                std::uint32_t cr8 = (px >> 16) & 0xff, cg = (px >> 8) & 0xff, cb = px & 0xff;
                if (a != 0 && a != 255) {
                    cr8 = (cr8 * 255 + a / 2) / a;
                    cg = (cg * 255 + a / 2) / a;
                    cb = (cb * 255 + a / 2) / a;
                }
                dst[x * 4 + 0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cr8, 255));
                dst[x * 4 + 1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cg, 255));
                dst[x * 4 + 2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cb, 255));
                dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
            }
        }
    }
    cairo_surface_destroy(surface);
    return r;
}

// ---- public API ---------------------------------------------------------------------------

PictureLibrary::PictureLibrary() : state_(std::make_unique<State>()) {}
PictureLibrary::~PictureLibrary() = default;

void PictureLibrary::setCacheLimit(std::uintmax_t bytes) { state_->cacheLimit = bytes; }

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
    state_->readFiles();
    pictures::readDerivedPictures(state_->artDir, *state_);
    return state_->errors.empty();
}

bool PictureLibrary::has(std::string_view name) const { return state_->pictures.count(name) != 0; }

std::optional<PictureSize> PictureLibrary::naturalSize(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end()) return std::nullopt;
    return it->second.size;
}

std::optional<std::string> PictureLibrary::svgText(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end()) return std::nullopt;
    return it->second.text;
}

bool PictureLibrary::addPicture(const std::string& name, std::string svgText, const std::string& where) {
    state_->addPicture(name, std::move(svgText), where);
    return has(name);
}

void PictureLibrary::removePictures(std::string_view prefix) {
    auto& pictures = state_->pictures;
    for (auto it = pictures.lower_bound(prefix); it != pictures.end() && it->first.starts_with(prefix);)
        it = pictures.erase(it);
}

std::shared_ptr<const PictureLibrary::Raster> PictureLibrary::raster(std::string_view name, int width, int height,
                                                                    bool keep) {
    State& s = *state_;
    auto it = s.pictures.find(name);
    if (it == s.pictures.end()) return nullptr;
    if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
        s.error(std::string(name) + ": cannot rasterise at " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    const State::Picture& picture = it->second;
    std::string key = pictures::rasterCacheKey(picture.text, width, height);
    {
        std::lock_guard lock(s.mutex);
        if (auto hit = s.rasters.find(key); hit != s.rasters.end()) {
            ++s.stats.fromMemory;
            return hit->second;
        }
    }
    std::uint64_t textHash = svg::fnv1a(picture.text);
    std::filesystem::path file = s.cacheDir.empty() ? std::filesystem::path() : s.cacheDir / (key + ".px");
    std::shared_ptr<Raster> r = file.empty() ? nullptr : pictures::readCachedRaster(file, textHash, width, height);
    bool fromDisk = r != nullptr;
    if (fromDisk) pictures::touchCachedRaster(file);
    if (!r) {
        r = s.rasterise(std::string(name), picture, width, height);
        if (!r) return nullptr;
        if (!file.empty()) s.writeCache(file, textHash, *r);
    }
    std::lock_guard lock(s.mutex);
    ++(fromDisk ? s.stats.fromDisk : s.stats.rasterised);
    if (!keep) return r;
    auto [pos, inserted] = s.rasters.emplace(key, std::move(r));
    return pos->second;
}

void PictureLibrary::releaseRasters() {
    std::lock_guard lock(state_->mutex);
    state_->rasters.clear();
}

std::vector<std::string> PictureLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(state_->pictures.size());
    for (const auto& [name, p] : state_->pictures) out.push_back(name);
    return out;
}

std::vector<std::string> PictureLibrary::lastErrors() const {
    std::lock_guard lock(state_->mutex);
    return state_->errors;
}

PictureLibrary::Stats PictureLibrary::stats() const {
    std::lock_guard lock(state_->mutex);
    return state_->stats;
}

}  // namespace gh
