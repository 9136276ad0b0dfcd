// The archive reader and cache of the promotion archive on any bytes. The first byte picks the form:
//   0     the rest is the zip file itself
//   else  the rest is a list of entries "name\ndata\n" (a name starting with '@' is a link to its
//         data), written as a zip first (names of printable ASCII only: libzip re-encodes others)
// Properties: an accepted archive's entries are all relative and inside (isSafeEntryName), none is a
// directory, and a second read gives the same entries; a refused one says why. Through the cache,
// a refused download leaves the cache folder empty and gives no archive, a refused stored file is
// deleted; an accepted one is stored byte for byte and served from the cache with the same entries.
// For a written list: it is accepted exactly when no name points outside and none is a link, and
// then holds exactly the listed files with their data.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/net/ArchiveCache.h"
#include "platform/net/ArchiveWriter.h"
#include "platform/net/WebRequests.h"

using namespace gh;
using namespace gh::fuzz;

namespace {

// Serves the same body to every request, at once.
class ServingClient final : public WebClient {
public:
    explicit ServingClient(std::string body) : body_(std::move(body)) {}
    std::shared_ptr<WebRequest> Get(const std::string& address) override {
        ++count_;
        auto r = std::make_shared<WebRequest>(address);
        r->finish("", body_, 200);
        return r;
    }
    int requestCount() const override { return count_; }

private:
    std::string body_;
    int count_ = 0;
};

std::map<std::string, std::string> entriesOf(const Archive& a) {
    std::map<std::string, std::string> out;
    for (const std::string& n : a.names()) out[n] = *a.entry(n);
    return out;
}

bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

void checkThroughTheCache(const std::string& zip, const std::shared_ptr<const Archive>& direct) {
    const fs::path dir = workDir() / "cache";
    fs::remove_all(dir);
    setWebClient(std::make_unique<ServingClient>(zip));
    ArchiveCache cache(dir);
    FUZZ_CHECK(cache.ready(), "the cache folder cannot be made");

    auto downloaded = cache.Request("https://promo.invalid/a.zip", 1);
    FUZZ_CHECK(downloaded->isDone(), "a served download is not done");
    if (!direct) {
        FUZZ_CHECK(!downloaded->archive() && !downloaded->error().empty(), "a refused download gave an archive or no reason");
        FUZZ_CHECK(filesIn(dir) == 0, "a refused download left something in the cache");
    } else {
        FUZZ_CHECK(downloaded->archive() && downloaded->error().empty(), "an accepted download gave no archive");
        FUZZ_CHECK(entriesOf(*downloaded->archive()) == entriesOf(*direct), "a download reads differently");
        FUZZ_CHECK(cache.isCached(1) && readFile(cache.fileFor(1)) == zip, "an accepted download is not stored as it came");
        auto served = cache.Request("https://promo.invalid/a.zip", 1);
        FUZZ_CHECK(served->isDone() && served->fromCache(), "a stored archive is not served from the cache");
        FUZZ_CHECK(entriesOf(*served->archive()) == entriesOf(*direct), "a stored archive reads differently");
    }

    // A stored file that turns out to be this archive.
    writeFile(cache.fileFor(2), zip);
    auto stored = cache.Request("https://promo.invalid/b.zip", 2);
    FUZZ_CHECK(stored->isDone(), "a request of a stored file is not done");
    if (!direct) {
        FUZZ_CHECK(!stored->archive() && !stored->fromCache(), "a refused stored file was used");
        FUZZ_CHECK(!cache.isCached(2), "a refused stored file was kept");
    } else {
        FUZZ_CHECK(stored->fromCache() && entriesOf(*stored->archive()) == entriesOf(*direct), "a stored archive reads differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string zip = rest;
    bool listed = false;
    std::vector<ZipEntry> entries;
    if (data[0] != 0) {
        std::istringstream in(rest);
        std::string name, body;
        while (entries.size() < 16 && std::getline(in, name) && std::getline(in, body)) {
            ZipEntry e;
            e.link = !name.empty() && name[0] == '@';
            e.name = e.link ? name.substr(1) : name;
            e.data = body;
            if (!printable(e.name)) return 0;
            entries.push_back(std::move(e));
        }
        std::string why;
        auto written = writeZip(entries, why);
        if (!written) return 0;
        zip = *written;
        listed = true;
    }

    std::string error;
    const auto archive = Archive::fromZip(zip, error);
    std::string error2;
    const auto again = Archive::fromZip(zip, error2);
    FUZZ_CHECK(bool(archive) == bool(again) && error == error2, "the same bytes read two ways");
    if (!archive) {
        FUZZ_CHECK(!error.empty(), "a refused archive says no reason");
    } else {
        FUZZ_CHECK(error.empty(), "an accepted archive has an error");
        for (const std::string& n : archive->names()) {
            FUZZ_CHECK(isSafeEntryName(n), "an accepted entry points outside the archive");
            FUZZ_CHECK(n.back() != '/', "a directory is among the entries");
            const fs::path p(n);
            FUZZ_CHECK(p.is_relative() && !p.has_root_name(), "an accepted entry is not relative");
        }
        FUZZ_CHECK(entriesOf(*archive) == entriesOf(*again), "the same bytes read as different entries");
    }

    if (listed) {
        bool allowed = true;
        std::map<std::string, std::string> files;
        for (const ZipEntry& e : entries) {
            if (!isSafeEntryName(e.name) || e.link) allowed = false;
            else if (e.name.back() != '/') files[e.name] = e.data;
        }
        FUZZ_CHECK(bool(archive) == allowed, "a written list was refused or accepted wrongly");
        if (archive) FUZZ_CHECK(entriesOf(*archive) == files, "a written list reads back other files");
    }

    checkThroughTheCache(zip, archive);
    return 0;
}
