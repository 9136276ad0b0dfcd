#pragma once
// Sprite: a picture reference held by images and particle emitters. Its text form in scene data is
// the picture name of the picture library ("ui/panel", "food/bun_top"); an empty name means "no
// picture" (a plain colour quad is drawn).
//
// A name the picture library does not know is a load error, but only when the library has pictures
// at all: a test engine pointed at a data folder without art can still load scenes that name them.
#include <string>

#include "platform/scene/FieldTraits.h"

namespace gh {

struct Sprite {
    std::string name;  // picture name; empty = none
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

template <>
struct FieldTraits<Sprite> {
    static const char* name() { return "sprite"; }
    static Value toValue(const Sprite& s) { return Value(s.name); }
    static bool fromValue(const Value& v, Sprite& out, const FieldContext&, std::string& err);
};

}  // namespace gh
