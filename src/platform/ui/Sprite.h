#pragma once
// Sprite: a picture reference held by images and particle emitters. Its text form in scene data is
// the picture name of the picture library ("ui/panel", "food/bun_top"); an empty name means "no
// picture" (a plain colour quad is drawn).
//
// A name the picture library does not know is a load error, but only when the library has pictures
// at all: a test engine pointed at a data folder without art can still load scenes that name them.
#include <string>
#include <string_view>
#include <utility>

#include "platform/scene/FieldTraits.h"
#include "platform/ui/PictureId.h"

namespace gh {

struct Sprite {
    Sprite() = default;
    Sprite(std::string pictureName) : name(std::move(pictureName)) {}  // NOLINT(google-explicit-constructor)

    std::string name;  // picture name; empty = none
    bool empty() const { return name.empty(); }
    // The interned picture of `name`. Interned again only when the name has changed since the last
    // call, so a frame that draws the same picture costs a compare of the name, not a copy.
    PictureId picture() const {
        if (!(picture_ == std::string_view(name))) picture_ = PictureId(name);
        return picture_;
    }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }

private:
    mutable PictureId picture_;
};

template <>
struct FieldTraits<Sprite> {
    static const char* name() { return "sprite"; }
    static Value toValue(const Sprite& s) { return Value(s.name); }
    static bool fromValue(const Value& v, Sprite& out, const FieldContext&, std::string& err);
};

}  // namespace gh
