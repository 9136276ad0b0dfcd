/*
 * Tidies the save folder: it lists the set-aside save copies by their names, deletes those beyond
 * a given number, and removes a picture cache folder that is no longer used. pruneBrokenCopies
 * depends on the newest-first order of brokenCopies, since it deletes from the end of that list. A
 * failed removal of a copy or of the picture folder is logged as a warning and does not stop the
 * caller.
 */
#include "app/SaveFolder.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/core/Log.h"

namespace gh {

namespace {

constexpr std::string_view kBrokenPrefix = "prefs.json.broken-";

struct CopyName {
    // Fixed width with the largest unit first, so comparing the texts compares the times.
    std::string stamp;  // YYYYmmdd-HHMMSS
    long suffix = 0;    // the -n of a second copy within the same second (0: none)
    std::filesystem::path path;
};

// "YYYYmmdd-HHMMSS" or "YYYYmmdd-HHMMSS-n" after the prefix; anything else is not ours to remove.
bool readCopyName(const std::filesystem::path& path, CopyName& out) {
    std::string name = path.filename().string();
    if (name.rfind(kBrokenPrefix, 0) != 0) return false;
    std::string_view rest = std::string_view(name).substr(kBrokenPrefix.size());
    constexpr std::size_t kStamp = 15;
    // The length is tested first, which keeps rest[8] and the digit loop inside the text.
    if (rest.size() < kStamp || rest[8] != '-') return false;
    for (std::size_t i = 0; i < kStamp; ++i)
        if (i != 8 && (rest[i] < '0' || rest[i] > '9')) return false;
    out.stamp = std::string(rest.substr(0, kStamp));
    out.suffix = 0;
    std::string_view tail = rest.substr(kStamp);
    if (!tail.empty()) {
        if (tail[0] != '-' || tail.size() < 2) return false;
        // The number must take up the whole tail: "-2" gives 2, while "-2x" and a number too large
        // for long are refused.
        auto [end, ec] = std::from_chars(tail.data() + 1, tail.data() + tail.size(), out.suffix);
        if (ec != std::errc() || end != tail.data() + tail.size()) return false;
    }
    out.path = path;
    return true;
}

}  // namespace

std::vector<std::filesystem::path> brokenCopies(const std::filesystem::path& userDir) {
    std::vector<CopyName> copies;
    std::error_code ec;
    // An error in opening or walking the folder ends the loop, and the copies found so far are
    // returned; a missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(userDir, ec), end; !ec && it != end; it.increment(ec)) {
        CopyName c;
        if (it->is_regular_file(ec) && readCopyName(it->path(), c)) copies.push_back(std::move(c));
    }
    // The suffix is compared as a number, so within one second -10 counts as newer than -2, and
    // the copy without a suffix is the oldest.
    std::sort(copies.begin(), copies.end(), [](const CopyName& a, const CopyName& b) {
        return std::tie(a.stamp, a.suffix) > std::tie(b.stamp, b.suffix);
    });
    std::vector<std::filesystem::path> out;
    for (auto& c : copies) out.push_back(std::move(c.path));
    return out;
}

std::size_t pruneBrokenCopies(const std::filesystem::path& userDir, std::size_t keep) {
    std::vector<std::filesystem::path> copies = brokenCopies(userDir);
    std::size_t removed = 0;
    // With five copies and a `keep` of 3, entries 3 and 4 go. A `keep` at or above the count
    // removes nothing.
    for (std::size_t i = keep; i < copies.size(); ++i) {
        std::error_code ec;
        // A file that is already gone gives false without an error, so it is neither counted nor
        // warned about.
        if (std::filesystem::remove(copies[i], ec)) ++removed;
        else if (ec) logger().warning("cannot remove the old save copy '" + copies[i].string() + "': " + ec.message());
    }
    return removed;
}

void forgetOldPictureCache(const std::filesystem::path& userDir) {
    std::filesystem::path old = userDir / "cache" / "pictures";
    std::error_code ec;
    if (!std::filesystem::is_directory(old, ec)) return;
    std::filesystem::remove_all(old, ec);
    if (ec) logger().warning("cannot remove the old picture cache '" + old.string() + "': " + ec.message());
    std::filesystem::remove(userDir / "cache", ec);  // only when empty
}

}  // namespace gh
