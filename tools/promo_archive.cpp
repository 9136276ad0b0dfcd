// promo_archive: builds a promotion archive (a zip) from a folder that holds CrosspromotionData.xml and
// the SVG pictures it names, checked the way the game reads it.
//
//   build/ci/promo_archive <folder> <archive>
//
// The archive is written to a temporary name beside <archive> and renamed into place. Publish it on
// the promotion server as ".../<platform>/<account>/<category>/<engine version>/crosspromotionsettings"
// beside a Version.xml with a higher PromotionVersion.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/ArchiveCache.h"
#include "platform/net/ArchiveWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <archive>\n", argv[0]);
        return 2;
    }
    std::string error;
    auto entries = gh::entriesOfFolder(argv[1], error);
    if (!entries) {
        std::fprintf(stderr, "promo_archive: %s\n", error.c_str());
        return 1;
    }
    bool hasRecord = false;
    for (const auto& e : *entries) hasRecord = hasRecord || e.name == "CrosspromotionData.xml";
    if (!hasRecord) {
        std::fprintf(stderr, "promo_archive: %s holds no CrosspromotionData.xml\n", argv[1]);
        return 1;
    }
    auto bytes = gh::writeZip(*entries, error);
    if (!bytes || !gh::Archive::fromZip(*bytes, error)) {
        std::fprintf(stderr, "promo_archive: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path target = argv[2];
    const std::filesystem::path temp = target.string() + ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out.flush()) {
            std::fprintf(stderr, "promo_archive: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "promo_archive: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("%s: %zu entries, %zu bytes\n", target.c_str(), entries->size(), bytes->size());
    return 0;
}
