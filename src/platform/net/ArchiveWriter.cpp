/*
 * Builds a zip in memory from named byte strings, and gathers such entries from a folder on disk.
 * The list that entriesOfFolder returns can go straight into writeZip. Both report failure as an
 * empty optional with the reason in `error`, and never hand back a partial result.
 */
#include "platform/net/ArchiveWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace gh {

std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries, std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!zip) {
        error = std::string("cannot start a zip: ") + zip_error_strerror(&zerr);
        if (target) zip_source_free(target);
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    // zip_close and zip_discard give up the archive's own reference to the target. This extra one
    // keeps the buffer readable afterwards, and each exit below releases it once.
    zip_source_keep(target);  // read back after the archive is closed
    for (const ZipEntry& e : entries) {
        // libzip borrows e.data and reads it only in zip_close, so the entries must stay unchanged
        // until then.
        zip_source_t* data = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
        // On success the archive takes over `data`; on failure it is freed here. A name that was
        // already added makes this fail.
        const zip_int64_t index = data ? zip_file_add(zip, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            error = "cannot add '" + e.name + "': " + zip_strerror(zip);
            if (data) zip_source_free(data);
            zip_discard(zip);
            zip_source_free(target);
            return std::nullopt;
        }
        // The mode goes into the upper 16 bits, where isSymlink in ArchiveCache.cpp looks for it.
        if (e.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // A failed close leaves the archive open, so it still has to be discarded.
    if (zip_close(zip) != 0) {
        error = std::string("cannot finish the zip: ") + zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(target);
        return std::nullopt;
    }
    std::string bytes;
    zip_stat_t st;
    // A failed stat, open or short read all end in empty `bytes`, which the one test below turns
    // into the error.
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        bytes.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t got = zip_source_read(target, bytes.data(), st.size);
        zip_source_close(target);
        if (got != static_cast<zip_int64_t>(st.size)) bytes.clear();
    }
    zip_source_free(target);
    if (bytes.empty()) {
        error = "cannot read the finished zip back";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<ZipEntry>> entriesOfFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    // Errors go to `ec` instead of being thrown. They end the loop just as the last entry does, so
    // `ec` is looked at again afterwards.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Looks at the link itself and not its target, so a link is refused and not followed.
        const auto status = it->symlink_status(ec);
        // Directories get no entry of their own, so an empty one leaves no trace in the list.
        if (std::filesystem::is_directory(status)) continue;
        const std::string name = it->path().lexically_relative(folder).generic_string();
        if (!std::filesystem::is_regular_file(status)) {
            error = "'" + name + "' is not a plain file";
            return std::nullopt;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        entries.push_back({name, data.str(), false});
    }
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no fixed order; sorting gives the same list for the same files.
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace gh
