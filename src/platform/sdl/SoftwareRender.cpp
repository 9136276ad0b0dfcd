/*
 * Draws a DrawList into an in-memory SDL surface and passes the pixels on, either copied into an
 * RgbaImage or written as a PNG. Both public functions go through renderSurface, which checks the
 * size, sets up the surface and its software renderer, picks a picture library and draws. A null
 * surface means that `error` already holds the reason, so the callers just return false.
 */
#include "platform/sdl/SoftwareRender.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "platform/scene/Engine.h"
#include "platform/pictures/Pictures.h"
#include "platform/sdl/SdlRenderer.h"

namespace gh {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererFree>;

// Renders into a new RGBA32 surface; null (and `error`) on failure.
SurfacePtr renderSurface(const DrawList& list, std::string& error, const RenderOptions& options) {
    // The upper limit bounds the allocation: 16384 x 16384 at 4 bytes a pixel is 1 GiB.
    if (list.width <= 0 || list.height <= 0 || list.width > 16384 || list.height > 16384) {
        error = "render: bad size " + std::to_string(list.width) + "x" + std::to_string(list.height);
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = std::string("render: cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer draws into the surface's memory, so it is declared after the surface and is
    // destroyed before it on a failed return. On success the surface moves into the return value
    // and outlives the renderer.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        error = std::string("render: cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    PictureLibrary* pictures = options.pictures;
    // Declared outside the painter's block, so an empty library made below outlives the painter
    // that is given it.
    std::unique_ptr<PictureLibrary> none;
    if (!pictures && Engine::exists()) pictures = &engine().pictures();
    if (!pictures) {
        none = std::make_unique<PictureLibrary>();
        pictures = none.get();
    }
    {
        SdlRenderer painter(renderer.get(), *pictures, options.font);
        painter.draw(list);
        // SDL may queue draw calls, so they are flushed before a caller reads the surface's
        // pixels.
        SDL_RenderFlush(renderer.get());
    }
    return surface;
}

}  // namespace

bool renderToImage(const DrawList& list, RgbaImage& out, std::string& error, const RenderOptions& options) {
    SurfacePtr surface = renderSurface(list, error, options);
    if (!surface) return false;
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(surface.get());
    // Rows are copied singly because the surface's pitch may exceed width * 4, while `out.rgba`
    // has no padding.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                    static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(surface.get());
    return true;
}

bool renderToPng(const DrawList& list, const std::string& file, std::string& error, const RenderOptions& options) {
    SurfacePtr surface = renderSurface(list, error, options);
    if (!surface) return false;
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        error = "render: cannot write '" + file + "': " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace gh
