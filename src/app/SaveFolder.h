#pragma once
// Housekeeping of the folder that holds the saved progress, done once at start-up.
//
// A save that cannot be read is kept aside as prefs.json.broken-<time>[-n] so that nothing a player
// earned is thrown away silently; only the newest few of those copies are kept, so a save that breaks
// on every start cannot fill the disk.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace gh {

inline constexpr std::size_t kBrokenCopiesKept = 3;

// The copies of prefs.json kept aside in `userDir`, newest first (by the time in their name, then by
// their -n suffix).
std::vector<std::filesystem::path> brokenCopies(const std::filesystem::path& userDir);

// Removes all but the `keep` newest copies; returns how many were removed.
std::size_t pruneBrokenCopies(const std::filesystem::path& userDir, std::size_t keep);

// Removes the picture cache older builds kept under userDir/cache/pictures.
void forgetOldPictureCache(const std::filesystem::path& userDir);

}  // namespace gh
