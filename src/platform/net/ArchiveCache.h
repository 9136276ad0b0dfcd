#pragma once
// The versioned archive cache: asset archives fetched by address and version and kept on disk.
//
// Request(address, version) serves the archive from disk when that version is stored, otherwise
// downloads it (a WebRequest, polled once per frame through isDone()), checks it and stores it. The
// store is atomic: the file is written under a temporary name in the cache folder and renamed into
// place, so the cache never holds half an archive. Only the newest stored version is kept.
//
// Entries are keyed by version alone: one cache folder serves one line of archives (the promotion
// data), whatever directory of the server it was fetched from.
//
// An archive is a zip file. It is read wholly into memory and checked before anything uses it: a
// truncated or malformed zip, an entry whose name is absolute, holds "..", a backslash or a drive
// letter, an entry that is a symbolic link, or contents larger than the cap are refused as a whole,
// with the reason in error(). A stored archive that fails to read is deleted and reported; the
// request then downloads it again.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/WebRequests.h"

namespace gh {

// The entries of one checked archive (directories left out), by name.
class Archive {
public:
    static constexpr std::size_t kMaxContentBytes = 32u << 20;

    // Checks and reads a zip held in memory; nothing, with the reason, when it is refused.
    static std::shared_ptr<const Archive> fromZip(const std::string& bytes, std::string& error);

    bool contains(const std::string& name) const { return entries_.count(name) != 0; }
    const std::string* entry(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::string> entries_;
};

// True for an entry name that stays inside the archive: relative, no "..", no backslash, no drive.
bool isSafeEntryName(const std::string& name);

class ArchiveRequest {
public:
    bool isDone();
    // Empty when the archive is there; set once isDone().
    const std::string& error() const { return error_; }
    std::shared_ptr<const Archive> archive() const { return archive_; }
    bool fromCache() const { return fromCache_; }
    int version() const { return version_; }

private:
    friend class ArchiveCache;
    void complete();
    std::filesystem::path dir_;
    int version_ = 0;
    std::shared_ptr<WebRequest> download_;
    std::string error_;
    std::shared_ptr<const Archive> archive_;
    bool fromCache_ = false;
    bool done_ = false;
};

class ArchiveCache {
public:
    explicit ArchiveCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The cache can take requests (its folder exists or can be made).
    bool ready();
    std::shared_ptr<ArchiveRequest> Request(const std::string& address, int version);

    bool isCached(int version) const;
    // Deletes the stored archive of `version` (one that was stored but turned out unusable).
    void drop(int version);
    std::filesystem::path fileFor(int version) const;
    const std::filesystem::path& dir() const { return dir_; }

    // Writes bytes to the file of `version` atomically and drops older versions.
    static bool store(const std::filesystem::path& dir, int version, const std::string& bytes, std::string& error);

private:
    std::filesystem::path dir_;
};

}  // namespace gh
