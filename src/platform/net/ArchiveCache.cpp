/*
 * Keeps versioned zip files on disk and turns them into entry maps in memory.
 * ArchiveCache::Request answers at once from a stored file or starts a download; a download is
 * finished by ArchiveRequest::isDone, which parses and stores the bytes on the polling thread.
 * Both ways go through Archive::fromZip, so a stored file meets the same checks as a fresh one. A
 * request copies the folder and version, so it does not depend on the ArchiveCache object staying
 * alive.
 */
#include "platform/net/ArchiveCache.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace gh {

namespace {

// For entries made on Unix the file mode sits in the upper 16 bits of the external attributes.
// 0xA1FF0000 gives mode 0xA1FF, and the S_IFMT mask leaves 0xA000, which is S_IFLNK.
bool isSymlink(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool readEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t size, std::string& out) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) return false;
    out.resize(static_cast<std::size_t>(size));
    const zip_int64_t got = size ? zip_fread(file, out.data(), size) : 0;
    // One more read must find the end; it is also where a bad checksum shows.
    char extra = 0;
    // An entry longer than its declared size gives 1 here and a failed checksum gives -1, so only
    // 0 is accepted.
    const zip_int64_t more = zip_fread(file, &extra, 1);
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(size) && more == 0;
}

std::string versionFileName(int version) { return "v" + std::to_string(version) + ".zip"; }

}  // namespace

// Only a whole path part equal to ".." is refused: "a/../b" fails while "a/..b" passes.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

// The caller passes `error` in empty: the entry loop runs only while it is empty, and any text
// left in it at the end means refusal.
std::shared_ptr<const Archive> Archive::fromZip(const std::string& bytes, std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 means libzip borrows the buffer without freeing it, so `bytes` has to outlive `zip`.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (!source) {
        error = "not a zip archive";
        zip_error_fini(&zerr);
        return nullptr;
    }
    // A successful open takes over the source; after a failed one it is still ours, hence the
    // zip_source_free below.
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!zip) {
        error = std::string("not a readable zip archive (") + zip_error_strerror(&zerr) + ")";
        zip_source_free(source);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    auto archive = std::make_shared<Archive>();
    std::size_t total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && error.empty(); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            error = "entry " + std::to_string(i) + " cannot be read";
            break;
        }
        // The order of this chain matters. Name and link are checked before any data is read, and
        // directories are skipped only after passing both. The declared size is added before the
        // entry is read: with two entries of 20 MiB the second brings the total to 41943040, above
        // the cap of 33554432, and is refused unread.
        const std::string name = st.name;
        if (!isSafeEntryName(name)) error = "entry '" + name + "' points outside the archive";
        else if (isSymlink(zip, index)) error = "entry '" + name + "' is a link";
        else if (name.back() == '/') continue;
        else if ((total += st.size) > kMaxContentBytes)
            error = "contents larger than " + std::to_string(kMaxContentBytes) + " bytes";
        else if (std::string data; !readEntry(zip, index, st.size, data))
            error = "entry '" + name + "' is damaged (" + zip_strerror(zip) + ")";
        else
            archive->entries_[name] = std::move(data);
    }
    // Closes the archive without writing and releases the source with it. zip_strerror above needs
    // `zip` still open.
    zip_discard(zip);
    if (!error.empty()) return nullptr;
    return archive;
}

// The pointer refers into the map and stays valid as long as the Archive lives.
const std::string* Archive::entry(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> Archive::names() const {
    std::vector<std::string> out;
    for (const auto& [name, data] : entries_) out.push_back(name);
    return out;
}

// --- requests -------------------------------------------------------------------------------------

bool ArchiveRequest::isDone() {
    // download_ is null for a request served from disk. The first poll after the transfer ends
    // does the unpacking and the disk write, so that one call takes longer than the others.
    if (!done_ && download_ && download_->isDone()) complete();
    return done_;
}

void ArchiveRequest::complete() {
    // Set first, so each early return below leaves a finished request and complete() is not
    // entered again.
    done_ = true;
    if (!download_->error().empty()) {
        error_ = download_->error();
        return;
    }
    std::string why;
    archive_ = Archive::fromZip(download_->text(), why);
    if (!archive_) {
        error_ = "archive refused: " + why;
        return;
    }
    std::string storeError;
    // A failed store is only noted; the archive is already in memory and the request still
    // succeeds.
    if (!ArchiveCache::store(dir_, version_, download_->text(), storeError))
        webClient().note(download_->address(), "not cached: " + storeError);
}

bool ArchiveCache::ready() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    return std::filesystem::is_directory(dir_, ec);
}

std::filesystem::path ArchiveCache::fileFor(int version) const { return dir_ / versionFileName(version); }

bool ArchiveCache::isCached(int version) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(fileFor(version), ec);
}

void ArchiveCache::drop(int version) {
    std::error_code ec;
    std::filesystem::remove(fileFor(version), ec);
}

std::shared_ptr<ArchiveRequest> ArchiveCache::Request(const std::string& address, int version) {
    auto request = std::shared_ptr<ArchiveRequest>(new ArchiveRequest());
    request->dir_ = dir_;
    request->version_ = version;
    if (isCached(version)) {
        std::ifstream in(fileFor(version), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        // After a read error the parse is skipped and `why` stays empty.
        if (auto archive = in.bad() ? nullptr : Archive::fromZip(bytes, why)) {
            request->archive_ = std::move(archive);
            request->fromCache_ = true;
            request->done_ = true;
            webClient().note(address, "cache v" + std::to_string(version));
            return request;
        }
        std::error_code ec;
        std::filesystem::remove(fileFor(version), ec);
        // Noted before Get, so the log shows the drop ahead of the download that follows it.
        webClient().note(address, "cached v" + std::to_string(version) + " dropped: " + why);
    }
    request->download_ = webClient().Get(address);
    return request;
}

bool ArchiveCache::store(const std::filesystem::path& dir, int version, const std::string& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto target = dir / versionFileName(version);
    // The temporary file lies in the target's folder so the rename stays on one file system, and
    // the process id keeps two running games from writing the same file.
    const auto temp = dir / (".incoming-" + std::to_string(::getpid()) + "-" + versionFileName(version));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The stream was closed at the end of the block above, so the complete file is what gets
    // renamed.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = "cannot store " + target.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Versions are not compared: storing 3 also deletes v5.zip. The size test skips "v.zip", which
    // has exactly 5 characters, and temporary files are left alone because they start with a dot.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name != target.filename().string() && name.size() > 5 && name[0] == 'v' && e.path().extension() == ".zip")
            std::filesystem::remove(e.path(), ec);
    }
    return true;
}

}  // namespace gh
