// The host's three store messages to AndroidInApps, in process, on the shipped main scene with a host
// that takes every purchase request. Each input is a few lines; the first character of a line picks
// what it is and the rest is the text:
//   b  a purchase the game asks for (BuyInApp; the host is told to take it)
//   l  "OnInAppLoad"        flag#code
//   p  "PriceForAllInApps"  id#price#owned!id#price#owned...
//   i  "InAppBought"        id#status
//   c  the coin balance set to a value of the input (near the int maximum when the text says "max")
// Properties: coins never go below 0 and change only when a purchase that was asked for and is still
// waiting completes with status "0" (then by exactly the pack's coins, saturating); each result takes
// at most one waiting request; a message with fewer fields than its format changes nothing (coins,
// purchases possible, remove-ads, double coins, the waiting requests), and a price list none of whose
// entries is complete grants nothing.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/device/Device.h"
#include "menus/AndroidInApps.h"
#include "platform/local/StoreBilling.h"
#include "platform/scene/Engine.h"
#include "progress/GlobalVariables.h"

using namespace gh;
using namespace gh::fuzz;

namespace {

class TakingHost final : public StoreBilling {
public:
    bool BuyInApp(const std::string&) override { return true; }
};

struct Session {
    std::unique_ptr<App> app;
    TakingHost host;
    AndroidInApps* inApps = nullptr;
};

Session& session() {
    static Session* s = [] {
        ::setenv("GH_DATA_DIR", GH_SOURCE_DIR "/data", 1);
        quietLog();
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = workDir() / "billing-user";
        o.scene = "MainScene";
        o.seed = 7;
        auto* made = new Session;
        made->app = std::make_unique<App>(o);
        std::string error;
        if (!made->app->start(480, 270, error)) {
            std::fprintf(stderr, "billing fuzz: the game does not start: %s\n", error.c_str());
            std::abort();
        }
        setStoreBilling(&made->host);
        made->inApps = AndroidInApps::Instance();
        if (!made->inApps) made->inApps = made->app->engine().CreateObject("InApps").AddComponent<AndroidInApps>();
        return made;
    }();
    return *s;
}

const char* const kProducts[] = {"small_pack_of_coins", "medium_pack_of_coins", "large_pack_of_coins",
                                 "premium_pack_of_coins", AndroidInApps::kRemoveAds, AndroidInApps::kSpecialOffer};

std::size_t fieldCount(const std::string& text) {
    std::size_t n = 1;
    for (char c : text) n += c == '#';
    return n;
}

std::string firstField(const std::string& text) { return text.substr(0, text.find('#')); }
std::string secondField(const std::string& text) {
    const std::size_t a = text.find('#');
    const std::size_t b = text.find('#', a + 1);
    return text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

struct State {
    int coins;
    bool canBuy, removeAds, doubleCoins;
    std::vector<int> pending;
    bool operator==(const State&) const = default;
};

State stateOf(const AndroidInApps& a, const std::string& extraId) {
    State s{GlobalVariables::coins, AndroidInApps::canBuyInApp, GlobalVariables::removeAds, GlobalVariables::doubleCoins, {}};
    for (const char* p : kProducts) s.pending.push_back(a.pendingFor(p));
    s.pending.push_back(a.pendingFor(extraId));
    return s;
}

int saturatingSum(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

void send(Engine& e, const char* method, const std::string& text) { e.sendMessage(AndroidInApps::kObjectName, method, Value(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session& s = session();
    logger().clear();
    Engine& e = s.app->engine();
    AndroidInApps& a = *s.inApps;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int n = 0; n < 24 && std::getline(lines, line); ++n) {
        if (line.empty()) continue;
        const char op = line[0];
        const std::string text = line.substr(1);
        const State before = stateOf(a, firstField(text));
        switch (op) {
            case 'b': {
                const int waiting = a.pendingFor(text);
                const bool possible = AndroidInApps::canBuyInApp;
                a.BuyInApp(text);
                FUZZ_CHECK(a.pendingFor(text) == waiting + (possible ? 1 : 0), "a request taken by the host is not waiting");
                FUZZ_CHECK(GlobalVariables::coins == before.coins, "asking for a purchase changed the coins");
                break;
            }
            case 'l':
                send(e, "OnInAppLoad", text);
                FUZZ_CHECK(GlobalVariables::coins == before.coins, "a billing state changed the coins");
                if (fieldCount(text) < 2) FUZZ_CHECK(stateOf(a, firstField(text)) == before, "a short billing state changed something");
                break;
            case 'p': {
                send(e, "PriceForAllInApps", text);
                FUZZ_CHECK(GlobalVariables::coins == before.coins, "a price list changed the coins");
                bool anyComplete = false;
                std::stringstream entries(text);
                for (std::string entry; std::getline(entries, entry, '!');) anyComplete |= fieldCount(entry) >= 3;
                if (!anyComplete) FUZZ_CHECK(stateOf(a, firstField(text)) == before, "a price list of short entries granted something");
                break;
            }
            case 'i': {
                send(e, "InAppBought", text);
                State after = stateOf(a, firstField(text));
                if (fieldCount(text) < 2) {
                    FUZZ_CHECK(after == before, "a short purchase result changed something");
                    break;
                }
                const std::string id = firstField(text);
                const std::string status = secondField(text);
                const int waiting = before.pending.back();
                FUZZ_CHECK(after.pending.back() == (waiting > 0 ? waiting - 1 : 0), "a result took other than one waiting request");
                const int pack = AndroidInApps::coinsOfPack(id);
                const bool pays = waiting > 0 && status == AndroidInApps::kCompleted && pack > 0;
                FUZZ_CHECK(after.coins == (pays ? saturatingSum(before.coins, pack) : before.coins),
                           "coins changed other than by a completed pack that was asked for");
                if (!(waiting > 0 && status == AndroidInApps::kCompleted)) {
                    FUZZ_CHECK(after.removeAds == before.removeAds && after.doubleCoins == before.doubleCoins,
                               "a result that completed nothing granted a purchase");
                }
                break;
            }
            case 'c':
                GlobalVariables::addCoins(-GlobalVariables::coins);
                GlobalVariables::addCoins(text == "max" ? INT_MAX - 3 : static_cast<int>(text.size()) * 97);
                break;
            default:
                break;
        }
        FUZZ_CHECK(GlobalVariables::coins >= 0, "coins below 0");
    }
    // The next input starts from nothing owned, so a grant it sees is its own.
    GlobalVariables::removeAds = GlobalVariables::doubleCoins = false;
    AndroidInApps::canBuyInApp = false;
    return 0;
}
