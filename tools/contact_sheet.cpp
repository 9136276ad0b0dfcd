// contact_sheet: draws pictures of the art library side by side into one PNG, with their names, so
// whoever edits the art can look at a whole family at once.
//
//   contact_sheet OUT.png [--art DIR] [--cell PIXELS] [--columns N] [--bg RRGGBB] [PREFIX...]
//
// Every picture whose name starts with one of the prefixes (all pictures without a prefix) is drawn
// fitted into a square cell, keeping its proportions, on a checker or plain background. Errors of
// the library are printed and the sheet is still written.
//
// Built with the project (tools/CMakeLists.txt): `cmake --build --preset ci --target contact_sheet`
// gives build/ci/contact_sheet.
#include "platform/pictures/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out;
    std::string art = "data/art";
    int cell = 220;
    int columns = 8;
    unsigned background = 0;  // 0: checker
    std::vector<std::string> prefixes;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--art" && (v = next())) o.art = v;
        else if (a == "--cell" && (v = next())) o.cell = std::max(32, std::atoi(v));
        else if (a == "--columns" && (v = next())) o.columns = std::max(1, std::atoi(v));
        else if (a == "--bg" && (v = next())) o.background = static_cast<unsigned>(std::strtoul(v, nullptr, 16)) | 0x1000000u;
        else if (a.rfind("--", 0) == 0) return false;
        else if (o.out.empty()) o.out = a;
        else o.prefixes.push_back(a);
    }
    return !o.out.empty();
}

void fillBackground(cairo_t* cr, const Options& o, int width, int height) {
    if (o.background) {
        cairo_set_source_rgb(cr, ((o.background >> 16) & 0xff) / 255.0, ((o.background >> 8) & 0xff) / 255.0,
                             (o.background & 0xff) / 255.0);
        cairo_paint(cr);
        return;
    }
    // A checker shows where a picture is transparent.
    for (int y = 0; y < height; y += 16)
        for (int x = 0; x < width; x += 16) {
            double g = ((x / 16 + y / 16) % 2) ? 0.86 : 0.93;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png [--art DIR] [--cell PX] [--columns N] [--bg RRGGBB] [PREFIX...]\n");
        return 2;
    }
    gh::PictureLibrary library;
    library.open(o.art, {});
    std::vector<std::string> chosen;
    for (const std::string& name : library.names()) {
        bool match = o.prefixes.empty();
        for (const std::string& p : o.prefixes) match = match || name.rfind(p, 0) == 0;
        if (match) chosen.push_back(name);
    }

    const int label = 18;
    const int cols = std::min<int>(o.columns, std::max<int>(1, static_cast<int>(chosen.size())));
    const int rows = (static_cast<int>(chosen.size()) + cols - 1) / cols;
    const int width = cols * o.cell, height = std::max(1, rows) * (o.cell + label);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    fillBackground(cr, o, width, height);

    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::string& name = chosen[i];
        int cx = static_cast<int>(i % cols) * o.cell, cy = static_cast<int>(i / cols) * (o.cell + label);
        auto size = library.naturalSize(name);
        if (!size) continue;
        double scale = std::min((o.cell - 8.0) / size->width, (o.cell - 8.0) / size->height);
        int w = std::max(1, static_cast<int>(size->width * scale)), h = std::max(1, static_cast<int>(size->height * scale));
        if (auto r = library.raster(name, w, h)) {
            // The library hands out straight RGBA; cairo wants premultiplied native-endian ARGB.
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            unsigned char* data = cairo_image_surface_get_data(img);
            int stride = cairo_image_surface_get_stride(img);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = &r->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                    unsigned a = p[3];
                    unsigned px = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
                    reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = px;
                }
            cairo_surface_mark_dirty(img);
            cairo_set_source_surface(cr, img, cx + (o.cell - w) / 2.0, cy + (o.cell - h) / 2.0);
            cairo_paint(cr);
            cairo_surface_destroy(img);
        }
        cairo_set_source_rgb(cr, 0.15, 0.1, 0.1);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, cx + 4, cy + o.cell + 13);
        cairo_show_text(cr, name.c_str());
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(sheet, o.out.c_str());
    cairo_surface_destroy(sheet);
    for (const std::string& e : library.lastErrors()) std::fprintf(stderr, "%s\n", e.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: cannot write the sheet\n", o.out.c_str());
        return 1;
    }
    std::printf("%zu pictures -> %s\n", chosen.size(), o.out.c_str());
    return 0;
}
