#pragma once
// DrawList: one frame of the 2D interface as a flat, ordered list of things to draw, in screen pixels
// (origin bottom-left, y up, as the canvas' world space). The UI model builds it (buildDrawList);
// a renderer back end draws it. Nothing here knows about SDL.
//
// A list may be built again into the same object frame after frame (buildDrawList(engine, list)): its
// items and their label strings keep their storage, so a frame like the last one allocates nothing.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/PictureId.h"

namespace gh {

struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
    bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A picture (or a plain colour when `picture` is empty) mapped onto a quad.
struct DrawQuad {
    PictureId picture;
    Vec2 corners[4];        // bottom-left, bottom-right, top-right, top-left, in pixels
    Color tint;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;  // 0..1
    int fillOrigin = 0;      // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    std::optional<PixelRect> clip;
};

// A text label laid out inside a box.
struct DrawText {
    std::string markup;      // rich text (<color>, <b>, <i>, <size>) when richText is set
    bool richText = true;
    PixelRect box;
    float fontSize = 36.f;   // pixels
    Color color;
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
    std::optional<Color> outline;
    float outlineWidth = 0;  // pixels
    float rotation = 0;      // degrees, about the box centre
    std::optional<PixelRect> clip;
};

using DrawItem = std::variant<DrawQuad, DrawText>;

struct DrawList {
    int width = 1920, height = 1080;  // pixels
    Color clear{0.f, 0.f, 0.f, 1.f};
    std::vector<DrawItem> items;
};

}  // namespace gh
