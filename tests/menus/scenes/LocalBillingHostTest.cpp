// The local store-billing host: its catalogue settings (and what a bad file leaves), its record of
// owned one-time products, the start-up messages, and the purchase sheet answered by Buy, Cancel,
// Escape, or by a host that says anything or nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/GameComponents.h"
#include "platform/core/Log.h"
#include "platform/device/Input.h"
#include "platform/local/BillingCatalogue.h"
#include "platform/local/BillingHost.h"
#include "platform/local/BillingSheet.h"
#include "platform/local/StoreBilling.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Runs the billing host against a small scene held in a string, where a recording component takes
// the messages, so the tests compare exact message texts. The catalogue tests need no host: they
// call the parser directly and find its complaints in the log. The fixture's start() builds and
// installs the host before it loads the scene, and the start-up messages are in the recorder one
// frame later. A purchase goes from BuyInApp to a sheet found by its object name, and from there
// to an InAppBought message, unless the sheet is dismissed.
constexpr float kFrame = 1.f / 60;

// Stands in for the game's AndroidInApps: records every message it is sent.
class MessageRecorder final : public Component {
public:
    // Messages arrive under these strings, so they have to match the names the host sends, such as
    // the "InAppBought" passed to send() in a later test.
    static void describe(Binder<MessageRecorder>& b) {
        b.op("OnInAppLoad", &MessageRecorder::OnInAppLoad);
        b.op("PriceForAllInApps", &MessageRecorder::PriceForAllInApps);
        b.op("InAppBought", &MessageRecorder::InAppBought);
    }
    // The list is static because loading the scene again makes a new recorder, while the
    // once-per-run check counts messages over both loads. It also outlives a test, so the fixture
    // has to clear it.
    static std::vector<std::string>& got() {
        static std::vector<std::string> g;
        return g;
    }
    void OnInAppLoad(std::string m) { got().push_back("OnInAppLoad " + m); }
    void PriceForAllInApps(std::string m) { got().push_back("PriceForAllInApps " + m); }
    void InAppBought(std::string m) { got().push_back("InAppBought " + m); }
};

// The two products differ on purpose in kind and in having a title, so one catalogue covers both
// owned flags and the fallback to the id. Prices are plain text and reach the messages unchanged,
// comma and currency sign included.
const char* kCatalogue = R"(<billing available="true">
  <product id="small_pack_of_coins" title="500 coins" price="0,99 €" kind="consumable"/>
  <product id="remove_ads" price="2,99 €" kind="once"/>
</billing>)";

// The element name is the string given to registerComponent in the fixture, so that registration
// has to come before this scene is loaded.
const std::string kScene = "<scene name=\"MainScene\"><object name=\"AndroidInApps\"><MessageRecorder/></object></scene>";

TEST(BillingCatalogue, TheSettingsAndWhatABadFileLeaves) {
    BillingSettings s = parseBillingSettings(kCatalogue, "billing.xml");
    EXPECT_TRUE(s.available);
    ASSERT_EQ(s.products.size(), 2u);
    EXPECT_EQ(s.products[0].title, "500 coins");
    EXPECT_EQ(s.products[1].title, "remove_ads") << "no title: the id";
    EXPECT_TRUE(s.products[1].oneTime);
    // '#' separates the fields of a product and '!' separates products. The last field is true for
    // remove_ads because its id is in the owned set passed in.
    EXPECT_EQ(priceListText(s, {"remove_ads"}), "small_pack_of_coins#0,99 €#false!remove_ads#2,99 €#true");

    struct Case {
        const char* xml;
        bool available;
        std::size_t products;
        const char* logged;  // a fragment of the logged line, with the file and line
    };
    for (const Case& c : {Case{"<billing available=\"false\"><product id=\"a\" price=\"1\"/></billing>", false, 1, nullptr},
                          Case{"<billing", false, 0, "billing.xml:1:"},
                          Case{"<shop/>", false, 0, "billing.xml:1:"},
                          Case{"<billing available=\"maybe\"/>", false, 0, "billing.xml:1:"},
                          Case{"<billing>\n<product id=\"a#b\" price=\"1\"/>\n<product id=\"c\" price=\"2\"/></billing>", true, 1,
                               "billing.xml:2:"},
                          Case{"<billing>\n<product id=\"a\" price=\"\"/></billing>", true, 0, "billing.xml:2:"},
                          Case{"<billing>\n<product id=\"a\" price=\"1\" kind=\"forever\"/></billing>", true, 0, "billing.xml:2:"},
                          Case{"<billing>\n<product id=\"a\" price=\"1\"/>\n<product id=\"a\" price=\"2\"/></billing>", true, 1,
                               "billing.xml:3:"}}) {
        SCOPED_TRACE(c.xml);
        // Without this, a "billing.xml:1:" line left by an earlier row would satisfy the check of
        // a later one.
        logger().clear();
        BillingSettings b = parseBillingSettings(c.xml, "billing.xml");
        EXPECT_EQ(b.available, c.available);
        EXPECT_EQ(b.products.size(), c.products);
        if (c.logged) {
            EXPECT_TRUE(logger().contains(c.logged));
        }
    }
    logger().clear();
    // An unreadable file gives unavailable billing, and its log line carries line number 0.
    EXPECT_FALSE(readBillingSettings("/nonexistent/billing.xml").available);
    EXPECT_TRUE(logger().contains("/nonexistent/billing.xml:0: cannot be read"));
}

TEST(BillingCatalogue, TheShippedSettingsSellTheSixProducts) {
    // GH_SOURCE_DIR has to be a string literal, because the path is formed by joining adjacent
    // literals.
    BillingSettings s = readBillingSettings(GH_SOURCE_DIR "/data/settings/billing.xml");
    EXPECT_TRUE(s.available);
    for (const char* id : {"small_pack_of_coins", "medium_pack_of_coins", "large_pack_of_coins", "premium_pack_of_coins"}) {
        ASSERT_NE(s.find(id), nullptr) << id;
        EXPECT_FALSE(s.find(id)->oneTime) << id;
    }
    for (const char* id : {"remove_ads", "special_offer"}) {
        ASSERT_NE(s.find(id), nullptr) << id;
        EXPECT_TRUE(s.find(id)->oneTime) << id;
    }
}

class LocalBillingHostTest : public ::testing::Test {
protected:
    LocalBillingHostTest() {
        registerGameComponents();
        registerLocalBillingComponents();  // the host's sheet; the app registers it with the host
        registerComponent<MessageRecorder>("MessageRecorder");
        MessageRecorder::got().clear();
        owned = eng.userDir() / LocalBillingHost::kOwnedFile;
    }
    // A test that wants products owned from the start has to write the owned file before this
    // call. The returned reference lasts until start() runs again and replaces the host.
    LocalBillingHost& start(const char* catalogue = kCatalogue) {
        host = std::make_unique<LocalBillingHost>(*eng, parseBillingSettings(catalogue, "billing.xml"), owned);
        host->install();
        eng.load(kScene);
        eng.frames(1, kFrame);
        return *host;
    }
    GameObject* sheet() { return eng->Find("BillingSheet"); }
    // The sheet is dereferenced without a check, so call this only while one is open.
    void press(const char* button) { eng->FindBelow(*sheet(), std::string("Panel/") + button)->GetComponent<Button>()->click(); }
    std::vector<std::string> messages() { return MessageRecorder::got(); }

    // Members are destroyed in reverse order, so with the engine declared first the host built on
    // it goes away before it does.
    TestEngine eng;
    std::filesystem::path owned;
    std::unique_ptr<LocalBillingHost> host;
};

TEST_F(LocalBillingHostTest, AtStartUpItSendsTheStateAndThePriceListWithWhatIsOwned) {
    ASSERT_EQ(writeOwnedProducts(owned, {"remove_ads", "small_pack_of_coins"}), "");
    start();
    EXPECT_EQ(messages(), (std::vector<std::string>{"OnInAppLoad 1#0",
                                                    "PriceForAllInApps small_pack_of_coins#0,99 €#false!remove_ads#2,99 €#true"}))
        << "a consumable in the file is never owned";
    EXPECT_EQ(storeBilling(), host.get());
    // The second load brings a fresh recorder that could receive the start-up messages again; the
    // count stays at 2 because they are not resent.
    eng.load(kScene);
    EXPECT_EQ(messages().size(), 2u) << "once per run";
}

TEST_F(LocalBillingHostTest, UnavailableBillingSaysSoAndRefusesEveryRequest) {
    start("<billing available=\"false\"><product id=\"remove_ads\" price=\"1\" kind=\"once\"/></billing>");
    EXPECT_EQ(messages(), std::vector<std::string>{"OnInAppLoad 0#3"});
    // The product is in the catalogue, so the refusal comes from the unavailable state and not
    // from an unknown id. The message check above also shows that no price list is sent.
    EXPECT_FALSE(host->BuyInApp("remove_ads"));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(LocalBillingHostTest, TheSheetAnswersBuyCancelAndEscape) {
    start();
    MessageRecorder::got().clear();
    struct Case {
        const char* product;
        const char* how;  // "Buy", "Cancel" or "escape"
        const char* answer;
    };
    // The order of the remove_ads rows matters. The cancelled purchase records nothing, so the
    // next Buy still answers 0; that one records ownership, so the last Buy answers 7. Cancel and
    // Escape give the same answer, -1005.
    for (const Case& c : {Case{"small_pack_of_coins", "Buy", "InAppBought small_pack_of_coins#0"},
                          Case{"small_pack_of_coins", "Cancel", "InAppBought small_pack_of_coins#-1005"},
                          Case{"small_pack_of_coins", "escape", "InAppBought small_pack_of_coins#-1005"},
                          Case{"remove_ads", "Cancel", "InAppBought remove_ads#-1005"},
                          Case{"remove_ads", "Buy", "InAppBought remove_ads#0"},
                          Case{"remove_ads", "Buy", "InAppBought remove_ads#7"}}) {
        SCOPED_TRACE(std::string(c.product) + " " + c.how);
        MessageRecorder::got().clear();
        ASSERT_TRUE(host->BuyInApp(c.product));
        eng.frames(1, kFrame);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(eng->FindBelow(*sheet(), "Panel/Price")->GetComponent<Text>()->text,
                  std::string(c.product) == "remove_ads" ? "2,99 €" : "0,99 €");
        // The refused second request must also stay silent, since the check after the answer
        // expects exactly one message.
        EXPECT_FALSE(host->BuyInApp(c.product)) << "one sheet at a time";
        if (std::string(c.how) == "escape") {
            // Press and release go into separate frames, and two more frames run before the
            // outcome is checked.
            eng->input().queueKeyDown(Key::Back);
            eng.frames(1, kFrame);
            eng->input().queueKeyUp(Key::Back);
            eng.frames(2, kFrame);
        } else {
            press(c.how);
            eng.frames(1, kFrame);
        }
        EXPECT_EQ(messages(), std::vector<std::string>{c.answer});
        EXPECT_EQ(sheet(), nullptr) << "the sheet is gone";
    }
    EXPECT_EQ(readOwnedProducts(owned), (std::set<std::string>{"remove_ads"})) << "only the one-time product is recorded";
}

TEST_F(LocalBillingHostTest, TheSheetLiesAboveTheGameAndTakesTheKeys) {
    start();
    host->BuyInApp("small_pack_of_coins");
    eng.frames(1, kFrame);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_GT(sheet()->GetComponent<Canvas>()->sortingOrder, 0);
    EXPECT_EQ(sheet()->scene(), &eng->persistentScene()) << "it survives a scene load";
    eng->input().queueKeyDown(Key::Space);
    eng.frames(1, kFrame);
    // Both the press of this frame and the held state are asked for, because game code could read
    // the key either way.
    EXPECT_FALSE(eng->input().GetKeyDown(Key::Space) || eng->input().GetKey(Key::Space)) << "the game never sees it";
    eng->input().queueKeyUp(Key::Space);
    eng.frames(1, kFrame);
    EXPECT_NE(sheet(), nullptr) << "other keys do nothing to it";
}

TEST_F(LocalBillingHostTest, AHostCanSayAnythingOrNothing) {
    start();
    MessageRecorder::got().clear();
    // send() passes its text on as given, without a sheet and without the usual "#code" ending.
    EXPECT_TRUE(host->send("InAppBought", "remove_ads"));
    EXPECT_FALSE(host->answer("0")) << "no sheet open";
    host->BuyInApp("small_pack_of_coins");
    EXPECT_TRUE(host->answer("42"));
    host->BuyInApp("small_pack_of_coins");
    // Dismissing closes the sheet without a message, which is why the list below holds two entries
    // although three steps could have produced one.
    EXPECT_TRUE(host->dismiss());
    eng.frames(1, kFrame);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{"InAppBought remove_ads", "InAppBought small_pack_of_coins#42"}));
    // Requests are recorded whatever became of them: the dismissed one is listed, and the direct
    // send() adds nothing.
    EXPECT_EQ(host->requests(), (std::vector<std::string>{"small_pack_of_coins", "small_pack_of_coins"}));
}

TEST_F(LocalBillingHostTest, TheOwnedRecordIsReplacedWhole) {
    ASSERT_EQ(writeOwnedProducts(owned, {"remove_ads", "special_offer"}), "");
    EXPECT_EQ(readOwnedProducts(owned), (std::set<std::string>{"remove_ads", "special_offer"}));
    // The second write names a single product, and remove_ads must disappear: the set is replaced,
    // not merged with the old one.
    ASSERT_EQ(writeOwnedProducts(owned, {"special_offer"}), "");
    EXPECT_EQ(readOwnedProducts(owned), (std::set<std::string>{"special_offer"}));
    EXPECT_FALSE(std::filesystem::exists(owned.string() + ".tmp"));
    // A record that cannot be written says so and leaves the old one whole.
    std::filesystem::create_directories(owned.string() + ".tmp");
    // A directory at the temporary path cannot be opened as a file, and the file inside keeps it
    // from being removed like an empty directory. The unnamed stream closes at the end of this
    // statement, so the file is in place before the write is tried.
    std::ofstream(owned.string() + ".tmp/keep") << "x";
    EXPECT_NE(writeOwnedProducts(owned, {"remove_ads"}), "");
    EXPECT_EQ(readOwnedProducts(owned), (std::set<std::string>{"special_offer"}));
}

}  // namespace
}  // namespace gh::test
