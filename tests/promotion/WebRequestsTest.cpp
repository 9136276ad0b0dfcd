// The web client and the archive cache on their own, against the local server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/ArchiveCache.h"
#include "platform/net/ArchiveWriter.h"
#include "platform/net/OfflineWebClient.h"
#include "platform/net/WebRequests.h"
#include "promotion/LocalHttpServer.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// Each test gets a client of its own, so its log starts empty and can be counted from zero. The
// limit of 4096 bytes is small on purpose; the archive tests raise it.
class WebRequests : public ::testing::Test {
protected:
    WebRequests() {
        setWebClient(makeCurlWebClient());
        webClient().setLimits(WebLimits{1000, 2000, 4096});
    }
    // The client goes before the server member is destroyed, because a destructor's body runs
    // ahead of its members' destruction.
    ~WebRequests() override { setWebClient(nullptr); }

    static std::shared_ptr<WebRequest> finish(std::shared_ptr<WebRequest> r) {
        // Waits for 2000 rounds of 2 ms, about four seconds. That has to stay longer than the
        // client's own time limit, or NeverAnswers would fail here before its error arrives.
        for (int i = 0; i < 2000 && !r->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(r->isDone());
        return r;
    }
    LocalHttpServer server;
};

TEST_F(WebRequests, AnAnswerArrivesWithItsBodyAndIsLogged) {
    server.set("/hello", "greetings");
    auto r = finish(webClient().Get(server.base() + "hello"));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "greetings");
    ASSERT_EQ(webClient().log().size(), 1u);
    EXPECT_EQ(webClient().log()[0].address, server.base() + "hello");
    // A successful request is logged with its HTTP status as text.
    EXPECT_EQ(webClient().log()[0].result, "200");
}

struct Refusal {
    const char* name;
    // A function and not a string, because the table is built before any fixture, and so before
    // the server and its address exist.
    std::function<std::string(LocalHttpServer&)> setUp;  // returns the address to ask for
    const char* error;
    // Tells a request turned down before sending, with 0 hits, from one that reached the server
    // and failed afterwards, with 1.
    int serverHits;
};

class WebRequestRefusal : public WebRequests, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WebRequestRefusal, EndsWithAnErrorAndNoBody) {
    const std::string address = GetParam().setUp(server);
    auto r = finish(webClient().Get(address));
    // The expected text needs to be only a part of the error, so a row can name just the words
    // that matter.
    EXPECT_NE(r->error().find(GetParam().error), std::string::npos) << r->error();
    EXPECT_EQ(r->text(), "");
    EXPECT_EQ(static_cast<int>(server.requests().size()), GetParam().serverHits);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WebRequestRefusal,
    ::testing::Values(
        Refusal{"NotFound", [](LocalHttpServer& s) { return s.base() + "nothing"; }, "HTTP 404", 1},
        Refusal{"TooLarge",
                [](LocalHttpServer& s) {
                    // 5000 bytes exceed the limit of 4096. The text must be empty then, not a body
                    // cut off at the limit.
                    s.set("/big", std::string(5000, 'x'));
                    return s.base() + "big";
                },
                "answer larger than 4096 bytes", 1},
        Refusal{"RedirectToAFile",
                [](LocalHttpServer& s) {
                    // The first address is a proper one and counts as a hit; it is the scheme of
                    // the redirect's target that ends the request.
                    s.set("/jump", {302, "", LocalHttpServer::Mode::Normal, "file:///etc/passwd"});
                    return s.base() + "jump";
                },
                "file", 1},
        Refusal{"FileAddress", [](LocalHttpServer&) { return std::string("file:///etc/passwd"); },
                "refused: not an http(s) address", 0},
        Refusal{"NoScheme", [](LocalHttpServer&) { return std::string("127.0.0.1/x"); }, "refused", 0},
        Refusal{"NeverAnswers",
                [](LocalHttpServer& s) {
                    // The server has received the request even though it gives no answer, hence
                    // one hit.
                    s.set("/hang", {200, "", LocalHttpServer::Mode::NeverAnswer, {}});
                    return s.base() + "hang";
                },
                "timed out", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequests, ARedirectToAnotherHttpAddressIsFollowed) {
    // The counterpart of RedirectToAFile: a redirect as such is allowed, and the caller gets the
    // body of the final address.
    server.set("/jump", {302, "", LocalHttpServer::Mode::Normal, server.base() + "landing"});
    server.set("/landing", "arrived");
    auto r = finish(webClient().Get(server.base() + "jump"));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "arrived");
}

// --- archives -----------------------------------------------------------------------------------------

TEST(ArchiveEntryNames, OnlyNamesThatStayInsideTheArchiveAreSafe) {
    // Two dots are refused only as a whole path segment, so ..hidden.svg and a/..b/c pass. A
    // leading slash, a drive letter, a backslash and the empty name are refused as well.
    const std::pair<const char*, bool> cases[] = {
        {"CrosspromotionData.xml", true}, {"pictures/a.svg", true},   {"a/b/c.svg", true},
        {"..", false},                    {"../a.svg", false},        {"pictures/../../a.svg", false},
        {"/etc/passwd", false},           {"C:/x.svg", false},        {"pictures\\a.svg", false},
        {"", false},                      {"..hidden.svg", true},     {"a/..b/c", true},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(isSafeEntryName(name), safe) << name;
}

TEST(ArchiveReading, AWrittenArchiveReadsBackEntryForEntry) {
    std::string error;
    auto bytes = writeZip({{"a.txt", "one", false}, {"dir/b.txt", std::string(10000, 'b'), false}}, error);
    ASSERT_TRUE(bytes) << error;
    auto archive = Archive::fromZip(*bytes, error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"a.txt", "dir/b.txt"}));
    EXPECT_EQ(*archive->entry("dir/b.txt"), std::string(10000, 'b'));
    // Every cut of the file is refused as a whole.
    for (std::size_t cut : {bytes->size() - 1, bytes->size() / 2, std::size_t(30), std::size_t(0)})
        EXPECT_FALSE(Archive::fromZip(bytes->substr(0, cut), error)) << cut;
}

TEST(ArchiveReading, ADamagedEntryIsRefused) {
    std::string error;
    auto bytes = writeZip({{"a.txt", std::string(400, 'a'), false}}, error);
    ASSERT_TRUE(bytes) << error;
    std::string damaged = *bytes;
    // A run of 40 letters can only be the entry's data, since its name holds a single a. If the
    // data was not stored as it is, there is no such run and byte 40 is altered instead. Either
    // way the length stays the same, so this differs from the cut files above.
    const auto at = damaged.find(std::string(40, 'a'));
    if (at != std::string::npos) damaged[at + 5] = 'Z';  // stored data; its checksum no longer matches
    else damaged[40] ^= 0x55;
    EXPECT_FALSE(Archive::fromZip(damaged, error));
}

class ArchiveCaching : public WebRequests {
protected:
    ArchiveCaching() : dir(makeTempDir("archives")), cache(dir) {}
    ~ArchiveCaching() override { std::filesystem::remove_all(dir); }
    std::shared_ptr<ArchiveRequest> fetch(int version) {
        // The address is the same for each version; the version alone decides which file in the
        // cache is used.
        auto r = cache.Request(server.base() + "archive", version);
        for (int i = 0; i < 2000 && !r->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(r->isDone());
        return r;
    }
    // Must be declared before cache, which is constructed from it.
    std::filesystem::path dir;
    ArchiveCache cache;
};

TEST_F(ArchiveCaching, ADownloadIsStoredAndTheNextRequestForThatVersionStaysOnDisk) {
    // Raises the fixture's 4096 bytes to 1 MiB, so the size limit plays no part in the archive
    // tests.
    webClient().setLimits(WebLimits{1000, 2000, 1u << 20});
    server.set("/archive", zipOf({{"x.txt", "x", false}}));
    auto first = fetch(7);
    EXPECT_EQ(first->error(), "");
    EXPECT_FALSE(first->fromCache());
    EXPECT_TRUE(cache.isCached(7));
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "v7.zip") << "no temporary file is left behind";
    auto second = fetch(7);
    EXPECT_TRUE(second->fromCache());
    EXPECT_EQ(*second->archive()->entry("x.txt"), "x");
    // Still one request after two fetches, which shows independently of fromCache() that the
    // second did not touch the network.
    EXPECT_EQ(server.count("/archive"), 1);
}

TEST_F(ArchiveCaching, AStoredArchiveThatFailsToReadIsDroppedAndFetchedAgain) {
    webClient().setLimits(WebLimits{1000, 2000, 1u << 20});
    std::filesystem::create_directories(dir);
    // Planted under the name the cache uses for version 7. The temporary stream closes at the end
    // of this statement, so the file is complete before the fetch looks for it.
    std::ofstream(dir / "v7.zip") << "garbage";
    server.set("/archive", zipOf({{"x.txt", "fresh", false}}));
    auto r = fetch(7);
    EXPECT_EQ(r->error(), "");
    EXPECT_FALSE(r->fromCache());
    EXPECT_EQ(*r->archive()->entry("x.txt"), "fresh");
    EXPECT_EQ(server.count("/archive"), 1);
    bool reported = false;
    // Comparing find() with 0 asks for the text at the very start of the result. The reason for
    // dropping the file may follow it.
    for (const auto& e : webClient().log()) reported = reported || e.result.find("cached v7 dropped") == 0;
    EXPECT_TRUE(reported);
}

TEST_F(ArchiveCaching, ARefusedDownloadLeavesTheCacheAsItWas) {
    webClient().setLimits(WebLimits{1000, 2000, 1u << 20});
    // The writer accepts this name, so it is the reading side that has to refuse the archive after
    // the download.
    server.set("/archive", zipOf({{"../x.txt", "x", false}}));
    auto r = fetch(8);
    EXPECT_NE(r->error().find("points outside the archive"), std::string::npos) << r->error();
    EXPECT_EQ(r->archive(), nullptr);
    // An archive that was refused must not be stored, or the next request for version 8 would find
    // it on disk.
    EXPECT_FALSE(cache.isCached(8));
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

TEST(ArchiveFolders, AFolderBecomesSortedEntriesAndALinkInItIsRefused) {
    const auto dir = makeTempDir("archive-folder");
    std::filesystem::create_directories(dir / "pictures");
    // The picture is written before the record, so the expected order comes from sorting and not
    // from creation. Capital C sorts before small p.
    std::ofstream(dir / "pictures" / "b.svg") << "b";
    std::ofstream(dir / "CrosspromotionData.xml") << "record";
    std::string error;
    auto entries = entriesOfFolder(dir, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "CrosspromotionData.xml");
    EXPECT_EQ((*entries)[1].name, "pictures/b.svg");
    EXPECT_EQ((*entries)[1].data, "b");
    // One link is enough to refuse the whole folder rather than skip the entry, and the error
    // names it by its path within the folder.
    std::filesystem::create_symlink("/etc/hostname", dir / "pictures" / "c.svg");
    EXPECT_FALSE(entriesOfFolder(dir, error));
    EXPECT_EQ(error, "'pictures/c.svg' is not a plain file");
    // Removes the link itself and leaves the file it points to alone.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

// The client of a build without a network (the game under node): a served address is never reached,
// every request is done at once with a reason, and the log has each, as the promotion reports them.
TEST(OfflineWebClient, FailsEveryRequestAtOnceWithoutTrafficAndLogsIt) {
    LocalHttpServer server;
    // A page is really served at this address, so a client that did use the network would succeed
    // and be noticed.
    server.set("/hello", "greetings");
    // The client is used directly and not handed to setWebClient(), so no global state has to be
    // put back.
    auto client = makeOfflineWebClient();
    auto served = client->Get(server.base() + "hello");
    auto notWeb = client->Get("file:///etc/passwd");
    // Checked without any waiting, because requests of this client must be finished when Get()
    // returns.
    ASSERT_TRUE(served->isDone());
    ASSERT_TRUE(notWeb->isDone());
    EXPECT_EQ(served->error(), "no network in this build");
    // The address check keeps its own reason here; the missing network does not hide that the
    // address was wrong.
    EXPECT_EQ(notWeb->error(), "refused: not an http(s) address");
    EXPECT_EQ(served->text(), "");
    EXPECT_TRUE(server.requests().empty());
    // The refused address counts as a request too, just as it gets its own line in the log.
    EXPECT_EQ(client->requestCount(), 2);
    const auto log = client->log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].address, server.base() + "hello");
    // A failure is logged as the request's error text behind the prefix error:, in the place where
    // a success has its status.
    EXPECT_EQ(log[0].result, "error: no network in this build");
    EXPECT_EQ(log[1].result, "error: refused: not an http(s) address");
}

}  // namespace
}  // namespace gh::test
