#pragma once
// Drawing a DrawList without a window: SDL's software renderer into a memory surface. Screenshots of
// the headless back end and the rendering tests use it; the output matches the desktop renderer up
// to a few levels per channel.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/DrawList.h"

namespace gh {

class PictureLibrary;

// Pixels of a rendered frame: straight RGBA, 8 bits per channel, rows top to bottom.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct RenderOptions {
    PictureLibrary* pictures = nullptr;  // null: the running engine's, or none when no engine runs
    std::string font;                    // font setting, as SdlRenderer takes it
};

// Renders `list` at list.width x list.height. False, with `error` set, when the surface or the
// renderer cannot be made; data problems (missing pictures, no font) are logged and skipped.
bool renderToImage(const DrawList& list, RgbaImage& out, std::string& error, const RenderOptions& options = {});

// Renders `list` and writes it to `file` as PNG. False, with `error` set, when rendering or writing fails.
bool renderToPng(const DrawList& list, const std::string& file, std::string& error, const RenderOptions& options = {});

}  // namespace gh
