// The store purchases on the shipped main menu: the price list written into the shop (an owned
// remove-ads greys its button), the billing state, the purchase results for a coin pack and for
// remove-ads, and what the game does with a host that says too little, answers what was never asked,
// or answers twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameComponents.h"
#include "menus/AndroidInApps.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/local/StoreBilling.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Runs the store purchases on the shipped scenes, with RecordingBridge in the place of the billing
// host. Requests from the game end up in the bridge's list, while prices, billing state and
// purchase results come back as messages sent by name to the AndroidInApps object. A result is
// granted only if a request for that product is waiting, so buyAndAnswer always asks before it
// answers. Outcomes are read from the class-wide flags and coins, from the scene's texts and
// buttons, and from a second store opened on the preference file.
constexpr float kFrame = 1.f / 60;
// Ends in a slash, unlike kMessage, so a button name can follow directly. The shop's buttons hold
// an inner object of the same name, which is why paths below repeat it.
const std::string kShop = "Canvas/Menus/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/";
const std::string kMessage = "Canvas/PopUps/PopUpMessage";

// A host that takes every request (or none) and remembers it.
class RecordingBridge final : public StoreBilling {
public:
    // The request is remembered even when it is refused. The return value only says whether the
    // host took it; the outcome of the purchase comes later as a message.
    bool BuyInApp(const std::string& productId) override {
        asked.push_back(productId);
        return accepts;
    }
    std::vector<std::string> asked;
    bool accepts = true;
};

class AndroidInAppsTest : public ::testing::Test {
protected:
    // The components, the empty store, the bridge and the tutorial flag are set up before the
    // scene loads, so its objects already start with them. A failed load is only recorded with
    // EXPECT, because GoogleTest's ASSERT macros cannot be used in a constructor.
    AndroidInAppsTest() {
        registerGameComponents();
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        setStoreBilling(&bridge);
        GlobalVariables::tutorialPassed = true;
        EXPECT_TRUE(eng->loadSceneNow("MainScene"));
        inApps = eng->CreateObject("InApps").AddComponent<AndroidInApps>();
        eng.frames(2, kFrame);
    }
    // The bridge is a member and is destroyed before eng, so the billing pointer must be cleared
    // here or it would dangle while the engine shuts down.
    ~AndroidInAppsTest() override {
        setStoreBilling(nullptr);
        prefs().reset();
    }

    GameObject* at(const std::string& path) { return eng->FindPath(path); }
    std::string text(const std::string& path) { return at(path)->GetComponent<Text>()->text; }
    // What the disk holds once this frame ends (progress is written at the end of its frame).
    int stored(const char* key) {
        // Does at once what the end of the frame would do; without it the file could still hold
        // the older value.
        prefs().saveIfRequested();
        PreferenceStore disk;
        disk.open(eng.userDir() / "prefs.json");
        // -1 stands for an absent key, so expecting -1 means that nothing was stored.
        return disk.GetInt(key, -1);
    }
    // Needs all three signs: body grey, icon grey, button not clickable. A false result says only
    // that one of them is missing.
    bool removeAdsGreyAndDisabled() {
        const Color grey = inApps->Siva;
        return at(kShop + "RemoveAdsButton/RemoveAdsButton/Body")->GetComponent<Image>()->color == grey &&
               at(kShop + "RemoveAdsButton/RemoveAdsButton/Icon")->GetComponent<Image>()->color == grey &&
               !at(kShop + "RemoveAdsButton")->GetComponent<Button>()->interactable;
    }
    bool failureShown() {
        // The title is compared as well, because an active popup alone does not tell which message
        // it carries.
        return at(kMessage)->activeSelf() &&
               text(kMessage + "/AnimationHolder/Body/HeaderHolder/TextHeader") == AndroidInApps::kFailureTitle;
    }
    // A purchase the game asked for, answered by the host with `status`.
    void buyAndAnswer(const std::string& product, const std::string& status) {
        // Opens the billing gate first, since a closed one would keep the request from ever
        // reaching the bridge.
        AndroidInApps::canBuyInApp = true;
        inApps->BuyInApp(product);
        ASSERT_EQ(bridge.asked.back(), product);
        // The host's result has the form product#status, for example "remove_ads#0".
        eng->sendMessage("AndroidInApps", "InAppBought", Value(product + "#" + status));
    }

    TestEngine eng;
    RecordingBridge bridge;
    AndroidInApps* inApps = nullptr;
};

// The fixture creates the object as "InApps"; the component renames it, and host messages depend
// on that name. Comparing pointers after the scene change proves that it is the same object and
// not a new one.
TEST_F(AndroidInAppsTest, ItAnswersToItsNameAndSurvivesTheNextScene) {
    EXPECT_EQ(inApps->gameObject().name(), "AndroidInApps");
    EXPECT_EQ(AndroidInApps::Instance(), inApps);
    eng->LoadScene("Splash");
    eng.frames(2, kFrame);
    EXPECT_EQ(eng->Find("AndroidInApps"), &inApps->gameObject());
}

TEST_F(AndroidInAppsTest, APriceListWithAnOwnedRemoveAdsPricesTheShopAndGreysTheButton) {
    // Entries are separated by "!" and their fields by "#": product, price, and whether it is
    // owned.
    eng->sendMessage("AndroidInApps", "PriceForAllInApps", Value("small_pack_of_coins#0,99 €#false!remove_ads#2,99 €#true"));
    EXPECT_EQ(text(kShop + "InnApp1Button/InnApp1Button/NumberMoney"), "0,99 €");
    EXPECT_EQ(text(kShop + "InnApp2Button/InnApp2Button/NumberMoney"), "-") << "not in the list";
    EXPECT_EQ(text(kShop + "RemoveAdsButton/RemoveAdsButton/NumberMoney"), "2,99 €");
    EXPECT_TRUE(removeAdsGreyAndDisabled());
    EXPECT_TRUE(GlobalVariables::removeAds);
    EXPECT_EQ(stored("RemoveAds"), GlobalVariables::kRemoveAdsMarker);
}

TEST_F(AndroidInAppsTest, EveryScenePricesItsOwnShopAndTheOffer) {
    // The last price list is kept for the whole class, so a shop can be priced from it without a
    // new message from the host.
    AndroidInApps::fullMsgInAppsPrices =
        "small_pack_of_coins#0,99 €#false!medium_pack_of_coins#2,49 €#false!large_pack_of_coins#6,99 €#false!"
        "premium_pack_of_coins#11,99 €#false!remove_ads#2,99 €#false!special_offer#1,99 €#true";
    inApps->SetPriceForInApps();
    const std::pair<const char*, const char*> prices[] = {{"InnApp1Button", "0,99 €"}, {"InnApp2Button", "2,49 €"},
                                                          {"InnApp3Button", "6,99 €"}, {"InnApp4Button", "11,99 €"},
                                                          {"RemoveAdsButton", "2,99 €"}};
    for (const auto& [button, price] : prices)
        EXPECT_EQ(text(kShop + button + "/" + button + "/NumberMoney"), price) << button;
    EXPECT_EQ(text("Canvas/PopUps/PopUpDoubleCoins/AnimationHolder/Body/ButtonsHolder/ButtonOk/MoneyBG/MoneyNumber"), "1,99 €");
    EXPECT_FALSE(removeAdsGreyAndDisabled()) << "not owned";
    // Owning the special offer is what switches on double coins; its price label is filled in as
    // well.
    EXPECT_TRUE(GlobalVariables::doubleCoins);
    EXPECT_EQ(stored("DoubleCoins"), GlobalVariables::kDoubleCoinsMarker);
}

// An entry with fewer fields than "id#price#owned" is logged and skipped; the complete ones apply.
TEST_F(AndroidInAppsTest, APriceEntryWithoutItsOwnedFieldIsLoggedAndSkipped) {
    eng->sendMessage("AndroidInApps", "PriceForAllInApps", Value("remove_ads#2,99 €!small_pack_of_coins#0,99 €#false"));
    EXPECT_TRUE(logger().contains("PriceForAllInApps entry \"remove_ads#2,99 €\" has 2 of its 3 fields"));
    // The price was in the entry, but the entry is dropped as a whole, so the label keeps its
    // dash.
    EXPECT_EQ(text(kShop + "RemoveAdsButton/RemoveAdsButton/NumberMoney"), "-");
    EXPECT_EQ(text(kShop + "InnApp1Button/InnApp1Button/NumberMoney"), "0,99 €");
    EXPECT_FALSE(GlobalVariables::removeAds);
}

TEST_F(AndroidInAppsTest, TheBillingStateByFlagAndCode) {
    struct Case {
        const char* msg;
        bool storedPurchases;  // "RemoveAds" and "DoubleCoins" hold their markers beforehand
        bool canBuy, removeAds, doubleCoins;
    };
    // The message is flag#code. Only "1#0" opens buying. "1#3" leaves it closed but brings back
    // owned items from the stored markers, and without those markers it grants nothing. Messages
    // with a field missing change nothing.
    for (const Case& c : {Case{"0#0", true, false, false, false}, Case{"1#0", true, true, false, false},
                          Case{"1#3", true, false, true, true}, Case{"1#3", false, false, false, false},
                          Case{"1", true, false, false, false}, Case{"", true, false, false, false}}) {
        SCOPED_TRACE(std::string(c.msg) + (c.storedPurchases ? " with stored purchases" : ""));
        // These flags are class-wide, so each round has to clear what the previous one left
        // behind.
        AndroidInApps::canBuyInApp = false;
        GlobalVariables::removeAds = GlobalVariables::doubleCoins = false;
        prefs().DeleteAll();
        if (c.storedPurchases) {
            prefs().SetInt("RemoveAds", GlobalVariables::kRemoveAdsMarker);
            prefs().SetInt("DoubleCoins", GlobalVariables::kDoubleCoinsMarker);
        }
        eng->sendMessage("AndroidInApps", "OnInAppLoad", Value(std::string(c.msg)));
        EXPECT_EQ(AndroidInApps::canBuyInApp, c.canBuy);
        EXPECT_EQ(GlobalVariables::removeAds, c.removeAds);
        EXPECT_EQ(GlobalVariables::doubleCoins, c.doubleCoins);
    }
    EXPECT_TRUE(logger().contains("OnInAppLoad \"1\" has 1 of its 2 fields; ignored"));
}

TEST_F(AndroidInAppsTest, APurchaseResultByStatusForACoinPackAndForRemoveAds) {
    struct Case {
        const char* product;
        const char* status;
        int coinsAdded;
        bool removeAds;
        bool failure;
    };
    // Status 0 grants the product, so 40 coins become 10040 for the premium pack. Status 7 grants
    // nothing and shows the failure message, while -1005 grants nothing and shows no message.
    for (const Case& c : {Case{"premium_pack_of_coins", "0", 10000, false, false},
                          Case{"premium_pack_of_coins", "7", 0, false, true},
                          Case{"premium_pack_of_coins", "-1005", 0, false, false},
                          Case{"remove_ads", "0", 0, true, false}, Case{"remove_ads", "7", 0, false, true},
                          Case{"remove_ads", "-1005", 0, false, false}}) {
        SCOPED_TRACE(std::string(c.product) + " status " + c.status);
        GlobalVariables::coins = 40;
        GlobalVariables::removeAds = false;
        // Clears the marker an earlier round may have stored, and the reload that follows brings
        // back an ungreyed button and a closed message.
        prefs().DeleteAll();
        eng->loadSceneNow("MainScene");
        eng.frames(2, kFrame);
        buyAndAnswer(c.product, c.status);
        EXPECT_EQ(GlobalVariables::coins, 40 + c.coinsAdded);
        if (c.coinsAdded) {
            EXPECT_EQ(stored("coins"), 40 + c.coinsAdded);
        }
        EXPECT_EQ(GlobalVariables::removeAds, c.removeAds);
        EXPECT_EQ(stored("RemoveAds"), c.removeAds ? GlobalVariables::kRemoveAdsMarker : -1);
        EXPECT_EQ(removeAdsGreyAndDisabled(), c.removeAds);
        // Half a second of frames gives the message time to open before it is looked for.
        eng.frames(30, kFrame);
        EXPECT_EQ(failureShown(), c.failure);
        if (c.failure) {
            EXPECT_EQ(MenuManager::popupType, 10) << "Back closes the message over the shop";
        }
        // The shop must be possible to leave after every outcome, including the one without a
        // message.
        EXPECT_TRUE(at("Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack")->GetComponent<Button>()->interactable);
    }
}

// The shop is closed when the pack completes: the coins are still paid, stored and on show, in the
// closed shop's counter and the choosers' counters alike.
TEST_F(AndroidInAppsTest, ACoinPackCompletedWithTheShopClosedIsPaidStoredAndShown) {
    GlobalVariables::coins = 10;
    ASSERT_FALSE(at("Canvas/Menus/ShopHolder")->activeInHierarchy() && eng->Find("CoinShopText"));
    buyAndAnswer("small_pack_of_coins", "0");
    // The small pack is worth 500 coins: 10 + 500 = 510.
    EXPECT_EQ(GlobalVariables::coins, 510);
    EXPECT_EQ(stored("coins"), 510);
    EXPECT_EQ(text("Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/CoinHolder/CoinShopText"), "510");
    EXPECT_EQ(text("Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/"
                   "CoinlWorldChooserText"),
              "510");
}

TEST_F(AndroidInAppsTest, OnlyAPurchaseAskedForAndNotYetAnsweredIsGranted) {
    GlobalVariables::coins = 0;
    AndroidInApps::canBuyInApp = true;
    // Never asked for.
    eng->sendMessage("AndroidInApps", "InAppBought", Value("large_pack_of_coins#0"));
    // A success status alone pays nothing; the product must have been asked for first.
    EXPECT_EQ(GlobalVariables::coins, 0);
    EXPECT_TRUE(logger().contains("answers no purchase that is waiting for its result"));
    // Asked once, answered twice: paid once.
    inApps->BuyInApp("medium_pack_of_coins");
    // The first answer uses up the waiting request, so the second finds none and the balance stays
    // at 1500.
    eng->sendMessage("AndroidInApps", "InAppBought", Value("medium_pack_of_coins#0"));
    eng->sendMessage("AndroidInApps", "InAppBought", Value("medium_pack_of_coins#0"));
    EXPECT_EQ(GlobalVariables::coins, 1500);
    // A result without its status is not a result: the purchase still waits for one.
    inApps->BuyInApp("small_pack_of_coins");
    eng->sendMessage("AndroidInApps", "InAppBought", Value("small_pack_of_coins"));
    EXPECT_EQ(GlobalVariables::coins, 1500);
    // Still one request waiting, which is why the complete answer below can pay: 1500 + 500 =
    // 2000.
    EXPECT_EQ(inApps->pendingFor("small_pack_of_coins"), 1);
    eng->sendMessage("AndroidInApps", "InAppBought", Value("small_pack_of_coins#0"));
    EXPECT_EQ(GlobalVariables::coins, 2000);
    EXPECT_EQ(stored("coins"), 2000);
}

TEST_F(AndroidInAppsTest, WithoutWorkingBillingABuyShowsTheFailureAndAsksNothing) {
    AndroidInApps::canBuyInApp = false;
    inApps->BuyInApp("small_pack_of_coins");
    eng.frames(30, kFrame);
    // The billing state is checked before the host is called, so the request never leaves the
    // game.
    EXPECT_TRUE(bridge.asked.empty());
    EXPECT_TRUE(failureShown());
    EXPECT_EQ(text(kMessage + "/AnimationHolder/Body/ContentHolder/TextBG/TextMessage"), AndroidInApps::kFailureText);
    EXPECT_TRUE(logger().contains("Can't buy in-app! small_pack_of_coins"));
}

TEST_F(AndroidInAppsTest, AHostThatCannotBeReachedIsLoggedAndNothingWaits) {
    AndroidInApps::canBuyInApp = true;
    // The bridge is still called here but refuses the request, unlike the case with billing
    // closed.
    bridge.accepts = false;
    inApps->BuyInApp("remove_ads");
    EXPECT_TRUE(logger().contains("Error Contacting Android - BuyInApp! remove_ads"));
    // A request the host did not take must not stay pending, or a stray result could later be
    // granted for it.
    EXPECT_EQ(inApps->pendingFor("remove_ads"), 0);
    // A refused request is only logged; the player sees no message.
    EXPECT_FALSE(failureShown());
}

TEST_F(AndroidInAppsTest, TheDoubleCoinsPurchaseClosesTheOfferAndIsStored) {
    MenuManager& menus = *eng->Find("Canvas")->GetComponent<MenuManager>();
    menus.ShowPopUpMenu(at("Canvas/PopUps/PopUpDoubleCoins"));
    eng.frames(30, kFrame);
    buyAndAnswer("special_offer", "0");
    // The offer is switched off only once its closing has played out, so 1.5 s of frames run
    // before the check.
    eng.frames(90, kFrame);
    EXPECT_FALSE(at("Canvas/PopUps/PopUpDoubleCoins")->activeSelf());
    EXPECT_TRUE(GlobalVariables::doubleCoins);
    EXPECT_EQ(stored("DoubleCoins"), GlobalVariables::kDoubleCoinsMarker);
}

TEST_F(AndroidInAppsTest, TheShopButtonsBuyThroughTheMenuController) {
    AndroidInApps::canBuyInApp = true;
    // The shop is opened first so that its button is clicked inside an active menu, and the same
    // is done for the offer below.
    at("Canvas/Menus/ShopHolder")->SetActive(true);
    at(kShop + "InnApp3Button")->GetComponent<Button>()->click();
    at("Canvas/PopUps/PopUpDoubleCoins")->SetActive(true);
    at("Canvas/PopUps/PopUpDoubleCoins/AnimationHolder/Body/ButtonsHolder/ButtonOk")->GetComponent<Button>()->click();
    // Each button must ask for its own product, in the order of the clicks. No answers are sent,
    // so nothing is granted.
    EXPECT_EQ(bridge.asked, (std::vector<std::string>{"large_pack_of_coins", "special_offer"}));
}

// The gameplay scene's shop sits under "PopUps": its prices, an owned remove-ads greyed there, a pack
// bought in it counted on its own coin display, and its back button made clickable after the result.
TEST_F(AndroidInAppsTest, TheGameplayShopIsPricedAndPaysLikeTheMainMenus) {
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 3;
    GlobalVariables::numberOfWorldSelected = 1;
    GlobalVariables::coins = 5;
    // Set before the scene loads and not followed by a message, so the labels below show that the
    // new scene prices its own shop on arrival.
    AndroidInApps::fullMsgInAppsPrices = "large_pack_of_coins#6,99 €#false!remove_ads#2,99 €#true!special_offer#1,99 €#false";
    ASSERT_TRUE(eng->loadSceneNow("GamePlay"));
    eng.frames(2, kFrame);
    const std::string shop = "Canvas/PopUps/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/";
    EXPECT_EQ(text(shop + "InnApp3Button/InnApp3Button/NumberMoney"), "6,99 €");
    EXPECT_EQ(text(shop + "RemoveAdsButton/RemoveAdsButton/NumberMoney"), "2,99 €");
    EXPECT_FALSE(at(shop + "RemoveAdsButton")->GetComponent<Button>()->interactable);
    // inApps is still valid here because its object outlives the scene change.
    EXPECT_EQ(at(shop + "RemoveAdsButton/RemoveAdsButton/Body")->GetComponent<Image>()->color, inApps->Siva);
    Button* back = at("Canvas/PopUps/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack")->GetComponent<Button>();
    // Disabled by hand, so finding it clickable later proves that the purchase result enabled it.
    back->interactable = false;
    at("Canvas/PopUps/ShopHolder")->SetActive(true);
    eng.frames(1, kFrame);
    buyAndAnswer("large_pack_of_coins", "0");
    // The large pack adds 5000 to the 5 coins set above.
    EXPECT_EQ(GlobalVariables::coins, 5005);
    EXPECT_EQ(text("Canvas/PopUps/ShopHolder/AnimationHolder/HeaderHolder/CoinHolder/CoinShopText"), "5005");
    EXPECT_TRUE(back->interactable);
    // Status 3 is a failure just as 7 is. The same message has popup type 5 in this scene and 10
    // on the main menu, so code that handles Back must know both.
    buyAndAnswer("large_pack_of_coins", "3");
    eng.frames(30, kFrame);
    EXPECT_EQ(MenuManager::popupType, 5) << "the failure message in the gameplay scene";
}

}  // namespace
}  // namespace gh::test
