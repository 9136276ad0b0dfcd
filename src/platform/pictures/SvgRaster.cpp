/*
 * Draws SVG text through librsvg onto a cairo image surface of the requested size, then converts
 * that surface into the library's own pixel layout. The result owns its pixels, so no cairo or
 * librsvg object outlives a call. A parse or draw failure yields null and a message for the
 * caller. The version string lets cache keys change along with the renderer.
 */
#include "platform/pictures/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gh::pictures {

namespace {

// Cairo keeps premultiplied ARGB in native-endian words; the library hands out straight RGBA bytes.
void copyStraightRgba(cairo_surface_t* surface, PictureLibrary::Raster& r) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = r.width;
    for (int y = 0; y < r.height; ++y) {
        // Source rows are found by cairo's stride, target rows by w * 4, since the raster has no
        // padding.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* dst = r.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            std::uint32_t px = row[x];
            std::uint32_t a = px >> 24;
            std::uint32_t cr8 = (px >> 16) & 0xff, cg = (px >> 8) & 0xff, cb = px & 0xff;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 255 needs no change, and alpha 0 would divide by
            // zero.
            if (a != 0 && a != 255) {
                cr8 = (cr8 * 255 + a / 2) / a;
                cg = (cg * 255 + a / 2) / a;
                cb = (cb * 255 + a / 2) / a;
            }
            // A stored channel larger than its alpha would come out above 255 and wrap in the cast
            // without this limit.
            dst[x * 4 + 0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cr8, 255));
            dst[x * 4 + 1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cg, 255));
            dst[x * 4 + 2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cb, 255));
            dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace

std::string svgRasteriserVersion() {
    return std::string("rsvg ") + LIBRSVG_VERSION + " cairo " + CAIRO_VERSION_STRING;
}

std::shared_ptr<PictureLibrary::Raster> rasteriseSvg(const std::string& svgText, const svg::ViewBox& viewBox,
                                                     int width, int height, std::string& error) {
    GError* err = nullptr;
    // On failure err belongs to this function and is freed once its message is copied. No surface
    // exists yet at this point, so returning early leaks nothing.
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &err);
    if (!handle) {
        error = std::string("librsvg cannot read it: ") + (err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Stretch the viewBox onto exactly width x height pixels.
    cairo_scale(cr, width / viewBox.w, height / viewBox.h);
    // The viewport is given in viewBox units, which the scale turns into pixels: a 100 x 50
    // viewBox drawn at 300 x 100 is scaled by 3 and 2 and fills the surface.
    RsvgRectangle viewport{0, 0, viewBox.w, viewBox.h};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
    // Context and handle are released whether or not drawing worked; the surface must live until
    // its pixels are copied.
    cairo_destroy(cr);
    g_object_unref(handle);

    std::shared_ptr<PictureLibrary::Raster> r;
    if (!drawn) {
        error = std::string("librsvg cannot draw it: ") + (err ? err->message : "unknown error");
        if (err) g_error_free(err);
    } else {
        // Cairo requires a flush before its pixel memory is read directly, so that pending drawing
        // has reached it.
        cairo_surface_flush(surface);
        r = std::make_shared<PictureLibrary::Raster>();
        r->width = width;
        r->height = height;
        r->rgba.resize(static_cast<std::size_t>(width) * height * 4);
        copyStraightRgba(surface, *r);
    }
    cairo_surface_destroy(surface);
    return r;
}

}  // namespace gh::pictures
