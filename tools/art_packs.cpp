// art_packs: draws every picture of the art library (SVG files and derived pictures) into picture
// packs, one per scale of the 1920 x 1080 reference canvas, for builds that cannot rasterise SVG
// (the browser) and for the desktop's first start.
//
//   art_packs OUT_DIR [--art DIR] [--scales 0.5,1,2] [--page PIXELS] [--jobs N]
//
// OUT_DIR/<scale>x/ gets pack.xml and page-N.png (src/platform/pictures/README.md has the format);
// a second run replaces them. Prints one line per pack (pictures, pages, bytes, seconds) and every
// error; exits 1 when a picture could not be drawn or a file not written, 2 on a bad command line.
//
// Built with the project (tools/CMakeLists.txt); the build runs it into <build>/art-packs.
#include "platform/pictures/PackWriter.h"
#include "platform/pictures/Pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string out;
    std::string art = "data/art";
    gh::pictures::PackOptions pack;
};

bool parseScales(const std::string& text, std::vector<double>& scales) {
    scales.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const double s = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !(s > 0 && s <= 16)) return false;
        scales.push_back(s);
    }
    return !scales.empty();
}

bool parse(int argc, char** argv, Options& o) {
    o.pack.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--art" && (v = next())) o.art = v;
        else if (a == "--scales" && (v = next())) {
            if (!parseScales(v, o.pack.scales)) return false;
        } else if (a == "--page" && (v = next())) o.pack.pageSize = std::clamp(std::atoi(v), 256, 8192);
        else if (a == "--jobs" && (v = next())) o.pack.jobs = std::clamp(std::atoi(v), 1, 64);
        else if (a.rfind("--", 0) == 0 || !o.out.empty()) return false;
        else o.out = a;
    }
    return !o.out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: art_packs OUT_DIR [--art DIR] [--scales 0.5,1,2] [--page PIXELS] [--jobs N]\n");
        return 2;
    }
    gh::PictureLibrary library;
    bool ok = library.open(o.art, "");  // no disk cache: every picture is drawn from its SVG
    for (const auto& e : library.lastErrors()) std::fprintf(stderr, "art_packs: %s\n", e.c_str());
    std::vector<gh::pictures::PackReport> reports;
    std::vector<std::string> errors;
    ok = gh::pictures::writePacks(library, o.out, o.pack, reports, errors) && ok;
    for (const auto& e : errors) std::fprintf(stderr, "art_packs: %s\n", e.c_str());
    for (const auto& r : reports)
        std::printf("art_packs: %-5s %4d pictures %3d pages %10ju bytes %6.2f s\n",
                    gh::pictures::packFolderName(r.scale).c_str(), r.pictures, r.pages, r.bytes, r.seconds);
    return ok ? 0 : 1;
}
