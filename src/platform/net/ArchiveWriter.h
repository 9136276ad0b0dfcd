#pragma once
// Writes zip archives: the promotion archive builder (tools/promo_archive) and tests that serve
// archives. Entries are written in the order given; `link` marks an entry as a symbolic link to its
// data (only tests want that, to see that readers refuse it).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gh {

struct ZipEntry {
    std::string name;
    std::string data;
    bool link = false;
};

// The zip file's bytes; nothing, with the reason, when libzip refuses an entry.
std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries, std::string& error);

// Every regular file below `folder` as an entry named by its relative path with "/" separators,
// sorted by name. Links and other special files are refused (nothing, with the reason).
std::optional<std::vector<ZipEntry>> entriesOfFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace gh
