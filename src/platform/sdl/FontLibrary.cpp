/*
 * Settles at construction which file serves each of the four bold/italic combinations, then opens
 * sized fonts from those files on demand. The constructor sends the setting to one of two
 * resolvers, which fill the face table and mark the library usable only on success. After that,
 * font() looks up an open font by style, size and outline, or opens one and records it in both a
 * map and a recency list. Those two must hold the same keys, since eviction goes from the list's
 * tail to the map.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/Log.h"

namespace gh {
namespace {

// Rounded, friendly families first; DejaVu Sans is on every machine the game installs itself on.
constexpr const char* kDefaultFamilies[] = {"Nunito", "Varela Round", "Comfortaa", "Quicksand", "M PLUS Rounded 1c",
                                            "DejaVu Sans"};

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which bytes of
               // a UTF-8 name can be where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool looksLikeFile(const std::string& s) {
    if (s.find('/') != std::string::npos) return true;
    const auto ext = std::filesystem::path(s).extension().string();
    return sameText(ext, ".ttf") || sameText(ext, ".otf") || sameText(ext, ".ttc");
}

bool hasFamily(const FontMatch& m, std::string_view family) {
    return std::any_of(m.families.begin(), m.families.end(), [&](const std::string& f) { return sameText(f, family); });
}

}  // namespace

FontLibrary::FontLibrary(const std::string& setting) {
    if (TTF_Init() != 0) {
        logger().error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError() + "; text will not be drawn");
        return;
    }
    ttfStarted_ = true;
    if (looksLikeFile(setting)) resolveFile(setting);
    else resolveFamily(setting);
}

FontLibrary::~FontLibrary() {
    for (auto& [key, open] : open_) TTF_CloseFont(open.font);
    // Runs after the fonts are closed, and only to balance a TTF_Init that succeeded.
    if (ttfStarted_) TTF_Quit();
}

void FontLibrary::resolveFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        logger().error("Text: font file '" + path + "' not found; text will not be drawn");
        return;
    }
    // All four styles get an entry, so the at() lookup in font() cannot throw once usable_ is set.
    const FontStyle styles[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (FontStyle s : styles)
        faces_[s] = {path, (s.bold ? TTF_STYLE_BOLD : 0) | (s.italic ? TTF_STYLE_ITALIC : 0)};
    description_ = path;
    usable_ = true;
}

void FontLibrary::resolveFamily(const std::string& setting) {
    std::vector<std::string> candidates;
    if (setting.empty()) candidates.assign(std::begin(kDefaultFamilies), std::end(kDefaultFamilies));
    else candidates.push_back(setting);

    std::optional<FontMatch> regular;
    std::string family;
    for (const std::string& c : candidates) {
        auto m = matchFont(c, {});
        // A match alone proves nothing, as a substitute may come back; only a result naming the
        // candidate counts as installed.
        if (m && hasFamily(*m, c)) {
            regular = m;
            family = c;
            break;
        }
    }
    if (!regular) {
        // Not installed: take fontconfig's substitute so the game still has text.
        const std::string asked = setting.empty() ? std::string("sans-serif") : setting;
        regular = matchFont(asked, {});
        if (!regular) {
            logger().error("Text: no font found for '" + asked + "' (fontconfig knows no scalable font); text will not be drawn");
            return;
        }
        // The styled lookups below must ask for the substitute's own name, or hasFamily would
        // reject their results.
        family = regular->families.empty() ? asked : regular->families.front();
        logger().warning("Text: font '" + asked + "' is not installed; using '" + family + "' (" + regular->file + ")");
    }

    faces_[{}] = {regular->file, 0};
    const FontStyle styled[] = {{true, false}, {false, true}, {true, true}};
    for (FontStyle s : styled) {
        auto m = matchFont(family, s);
        const bool boldOk = !s.bold || (m && m->bold);
        const bool italicOk = !s.italic || (m && m->italic);
        Face face{regular->file, 0};
        if (m && hasFamily(*m, family)) face.file = m->file;
        // A face lacking any requested trait is dropped entirely: if bold italic finds only a bold
        // file, the regular file is used with both bits synthesised, so bold is not applied twice.
        if (!m || !hasFamily(*m, family) || !boldOk || !italicOk) {
            face.file = regular->file;
            face.synthetic = (s.bold ? TTF_STYLE_BOLD : 0) | (s.italic ? TTF_STYLE_ITALIC : 0);
        }
        faces_[s] = face;
    }
    description_ = family + " (" + regular->file + ")";
    usable_ = true;
}

TTF_Font* FontLibrary::font(FontStyle style, int pixels, int outline) {
    if (!usable_) return nullptr;
    // Clamping precedes the key, so requests for 600 and 512 pixels share one cached font.
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    outline = std::clamp(outline, 0, pixels);
    const Key key{style, pixels, outline};
    if (auto it = open_.find(key); it != open_.end()) {
        // Splicing moves the node without invalidating its iterator, so the one stored in the map
        // stays good.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.font;
    }

    const Face& face = faces_.at(style);
    TTF_Font* f = TTF_OpenFont(face.file.c_str(), pixels);
    if (!f) {
        // Failures are not cached, so each call tries the file again, but the error is logged once
        // per file.
        if (!reportedFailures_[face.file]) {
            reportedFailures_[face.file] = true;
            logger().error("Text: cannot open font '" + face.file + "': " + TTF_GetError());
        }
        return nullptr;
    }
    TTF_SetFontStyle(f, face.synthetic);
    if (outline > 0) TTF_SetFontOutline(f, outline);

    // Makes room before inserting: at 48 open fonts the oldest is closed, leaving 47 plus the new
    // one. Pointers handed out earlier for the closed font dangle from here on.
    while (static_cast<int>(open_.size()) >= kMaxOpenFonts) {
        auto last = open_.find(lru_.back());
        TTF_CloseFont(last->second.font);
        open_.erase(last);
        lru_.pop_back();
    }
    lru_.push_front(key);
    open_[key] = {f, lru_.begin()};
    return f;
}

}  // namespace gh
