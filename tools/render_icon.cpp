// render_icon: draws an SVG into square PNGs of the given sizes, for the desktop icon theme.
//
//   render_icon IN.svg OUT_DIR SIZE...      writes OUT_DIR/<SIZE>.png for every size
//
// Built with the game (it uses the same librsvg the game draws its art with); the install step puts
// the results under share/icons/hicolor/<SIZE>x<SIZE>/apps/.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon IN.svg OUT_DIR SIZE...\n");
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
    if (!svg) {
        std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], error ? error->message : "cannot read");
        if (error) g_error_free(error);
        return 1;
    }
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "render_icon: not a size: '%s'\n", argv[i]);
            status = 1;
            continue;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
        if (!rsvg_handle_render_document(svg, cr, &viewport, &error)) {
            std::fprintf(stderr, "render_icon: %s at %d: %s\n", argv[1], size, error ? error->message : "cannot draw");
            if (error) g_error_free(error);
            error = nullptr;
            status = 1;
        }
        cairo_destroy(cr);
        std::string out = std::string(argv[2]) + "/" + std::to_string(size) + ".png";
        if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", out.c_str());
            status = 1;
        }
        cairo_surface_destroy(surface);
    }
    g_object_unref(svg);
    return status;
}
