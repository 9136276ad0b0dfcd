/*
 * Sends purchase requests to the store host and turns the host's text messages into coins, owned
 * flags and shop prices. BuyInApp counts each accepted request in pending_, and InAppBought must
 * take one from that count before a completed result reaches grant. Ownership sits in
 * GlobalVariables and is backed by markers in the preference store, which OnInAppLoad reads back
 * when the host reports an error code. The price list is kept as raw text and parsed again on each
 * SetPriceForInApps, because the labels it fills belong to the current scene.
 */
#include "menus/AndroidInApps.h"

#include "ads/AdsManager.h"

#include <optional>

#include "menus/MenuManager.h"
#include "menus/PopUpPanels.h"
#include "platform/core/Log.h"
#include "platform/local/StoreBilling.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "sound/SoundManager.h"

namespace gh {

std::string AndroidInApps::fullMsgInAppsPrices;
bool AndroidInApps::canBuyInApp = false;
Ref<AndroidInApps> AndroidInApps::instance_;

namespace {

constexpr const char* kWho = "AndroidInApps";
constexpr const char* kShopCoins = "CoinShopText";
constexpr const char* kDoubleCoinsPrice =
    "PopUps/PopUpDoubleCoins/AnimationHolder/Body/ButtonsHolder/ButtonOk/MoneyBG/MoneyNumber";

struct Pack {
    const char* id;
    int coins;
    const char* button;  // below the shop prefix; its price text is the child "NumberMoney"
};
// Serves both the grants and the price labels. The id must equal the host's product id exactly,
// and coins must stay above 0, because grant reads a 0 from coinsOfPack as "not a pack".
constexpr Pack kPacks[] = {
    {"small_pack_of_coins", 500, "InnApp1Button/InnApp1Button"},
    {"medium_pack_of_coins", 1500, "InnApp2Button/InnApp2Button"},
    {"large_pack_of_coins", 5000, "InnApp3Button/InnApp3Button"},
    {"premium_pack_of_coins", 10000, "InnApp4Button/InnApp4Button"},
};

// Keeps empty parts: "a##b" gives "a", "" and "b", a trailing separator adds an empty last part,
// and empty text gives one empty part. The result is therefore never empty.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The message split at '#', or nothing (logged) when it has fewer than `fields` fields.
std::optional<std::vector<std::string>> fieldsOf(std::string_view message, const std::string& text, std::size_t fields) {
    std::vector<std::string> parts = split(text, '#');
    // Surplus fields pass. Callers index the result directly, so the count they ask for must cover
    // the highest index they read.
    if (parts.size() >= fields) return parts;
    logger().error(std::string(kWho) + ": " + std::string(message) + " \"" + text + "\" has " +
                   std::to_string(parts.size()) + " of its " + std::to_string(fields) + " fields; ignored");
    return std::nullopt;
}

GameObject* canvas() { return engine().Find("Canvas", kWho); }

MenuManager* menus() { return lookups::componentOn<MenuManager>("Canvas", "menu controller", kWho); }

void setText(GameObject* obj, const std::string& text) {
    if (Text* label = lookups::componentOn<Text>(obj, "label", kWho)) label->text = text;
}

// HasKey comes first so that the answer for a missing key does not depend on what GetInt returns
// for it.
bool storedMarker(const char* key, int marker) { return prefs().HasKey(key) && prefs().GetInt(key) == marker; }

// Saves at once, so a newly owned product does not wait for some later save to be recorded.
void storeMarker(const char* key, int marker) {
    prefs().SetInt(key, marker);
    prefs().Save();
}

// shopPrefix answers "PopUps" for every scene but the main one, so code that may run elsewhere
// asks this before looking for shop objects.
bool isShopScene(const std::string& scene) { return scene == MenuManager::kMainScene || scene == MenuManager::kGamePlayScene; }

}  // namespace

void AndroidInApps::describe(Binder<AndroidInApps>& b) {
    b.classField("fullMsgInAppsPrices", &AndroidInApps::fullMsgInAppsPrices);
    b.classField("canBuyInApp", &AndroidInApps::canBuyInApp);
    b.field("Siva", &AndroidInApps::Siva);
    b.op("BuyInApp", &AndroidInApps::BuyInApp);
    b.op("OnInAppLoad", &AndroidInApps::OnInAppLoad);
    b.op("PriceForAllInApps", &AndroidInApps::PriceForAllInApps);
    b.op("InAppBought", &AndroidInApps::InAppBought);
    b.op("SetPriceForInApps", &AndroidInApps::SetPriceForInApps);
    b.op("CantBuyPopUp", &AndroidInApps::CantBuyPopUp);
}

// Can return null: a search that finds nothing leaves instance_ empty, and the next call searches
// again.
AndroidInApps* AndroidInApps::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<AndroidInApps>(true));
    return instance_.get();
}

void AndroidInApps::Awake() {
    instance_.reset(this);
    // The host's messages find the object by this name from the first frame on.
    gameObject().setName(kObjectName);
}

void AndroidInApps::Start() { engine().DontDestroyOnLoad(gameObject()); }

int AndroidInApps::coinsOfPack(std::string_view productId) {
    for (const Pack& p : kPacks)
        if (productId == p.id) return p.coins;
    return 0;
}

// Joined with a pack's button path and "/NumberMoney" to reach a price label, for example
// "Menus/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/" + "InnApp1Button/InnApp1Button"
// + "/NumberMoney". The pieces rely on the slash at the end.
std::string AndroidInApps::shopPrefix(std::string_view scene) {
    const std::string holder = scene == MenuManager::kMainScene ? "Menus" : "PopUps";
    return holder + "/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/";
}

int AndroidInApps::pendingFor(const std::string& productId) const {
    auto it = pending_.find(productId);
    return it == pending_.end() ? 0 : it->second;
}

// --- requests -------------------------------------------------------------------------------------

void AndroidInApps::BuyInApp(std::string ID) {
    if (!canBuyInApp) {
        CantBuyPopUp();
        logger().debug("Can't buy in-app! " + ID);
        return;
    }
    StoreBilling* host = storeBilling();
    if (!host || !host->BuyInApp(ID)) {
        logger().error("Error Contacting Android - BuyInApp! " + ID);
        return;
    }
    // Counted only after the host accepted the request, so a refused one leaves nothing waiting.
    // Asking twice for the same product makes the count 2, and each result then takes one.
    pending_[ID] += 1;
}

void AndroidInApps::CantBuyPopUp() {
    // The Back state has to match the dialog: in the main scene, 10 selects the BackKeyTable row
    // that closes PopUpMessage and returns to 2, the shop.
    MenuManager::popupType = engine().currentSceneName() == MenuManager::kMainScene ? 10 : 5;
    if (MenuManager* m = menus()) m->ShowPopUpMessage(kFailureTitle, kFailureText);
}

// --- the host's messages ---------------------------------------------------------------------------

void AndroidInApps::OnInAppLoad(std::string msg) {
    const auto fields = fieldsOf("OnInAppLoad", msg, 2);
    if (!fields) return;
    const std::string& flag = (*fields)[0];
    const std::string& code = (*fields)[1];
    // This path only raises the owned flags. A missing or different marker leaves them as they
    // are, and canBuyInApp is not touched.
    if (code != "0") {
        if (storedMarker("RemoveAds", GlobalVariables::kRemoveAdsMarker)) {
            GlobalVariables::removeAds = true;
            logger().debug("Remove ads restored from the store");
        }
        if (storedMarker("DoubleCoins", GlobalVariables::kDoubleCoinsMarker)) GlobalVariables::doubleCoins = true;
        return;
    }
    // "1#0" turns purchases on; with code "0" and another flag the field keeps its earlier value.
    if (flag == "1") canBuyInApp = true;
}

void AndroidInApps::PriceForAllInApps(std::string msg) {
    // Stored before the scene check because SetPriceForInApps reads this field, not the message. A
    // new list replaces the old one whole.
    fullMsgInAppsPrices = std::move(msg);
    // A list that arrives while a shop scene shows is not left waiting for the next entry.
    if (isShopScene(engine().currentSceneName()) && engine().Find("Canvas")) SetPriceForInApps();
}

void AndroidInApps::InAppBought(std::string msg) {
    const auto fields = fieldsOf("InAppBought", msg, 2);
    if (!fields) return;
    const std::string& productId = (*fields)[0];
    const std::string& status = (*fields)[1];
    logger().debug("InAppBought " + productId + " status " + status);
    // Taken before the status is looked at, so a cancelled or failed result also uses up its
    // request. After one request for the small pack, "small_pack_of_coins#0" lowers the count from
    // 1 to 0 and pays 500; the same message again finds no entry and pays nothing.
    if (!takePending(productId)) {
        logger().error(std::string(kWho) + ": InAppBought \"" + msg +
                       "\" answers no purchase that is waiting for its result; nothing is granted");
    } else if (status == kCompleted) {
        grant(productId);
    } else if (status != kCancelled) {
        logger().debug("InApp purchase failed, status " + status);
        CantBuyPopUp();
    }
    // Runs for granted, cancelled, failed and unmatched results alike; only a message with too few
    // fields returns before it.
    enableShopBackButton();
}

// An entry exists only while its count is at least 1. Erasing at 0 keeps that true, which is why
// finding the entry is enough to know that a request is waiting.
bool AndroidInApps::takePending(const std::string& productId) {
    auto it = pending_.find(productId);
    if (it == pending_.end()) return false;
    if (--it->second == 0) pending_.erase(it);
    return true;
}

// --- grants ---------------------------------------------------------------------------------------

void AndroidInApps::grant(const std::string& productId) {
    // A product that matches none of the three branches grants nothing, although its request has
    // already been used up.
    if (int coins = coinsOfPack(productId)) grantCoins(coins);
    else if (productId == kRemoveAds) grantRemoveAds();
    else if (productId == kSpecialOffer) grantDoubleCoins();
}

void AndroidInApps::grantCoins(int coins) {
    GlobalVariables::addCoins(coins);
    // Shown on every shop display, open or closed, so a purchase completed after the shop was left
    // is on show the next time it opens; and on the scene's other counters.
    const std::string balance = std::to_string(GlobalVariables::coins);
    // Matches by object name across all objects, since the shop displays may be closed. The text
    // is the new total, not the amount added, so addCoins has to run first.
    engine().forEachObject([&](GameObject& o) {
        if (o.name() != kShopCoins || o.destroyed()) return;
        if (Text* label = o.GetComponent<Text>()) label->text = balance;
    });
    if (GameObject* c = engine().Find("Canvas"))
        if (MenuManager* m = c->GetComponent<MenuManager>()) m->RefreshCoins();
    if (SoundManager* s = SoundManager::Instance()) s->Play_Coins();
}

void AndroidInApps::grantRemoveAds() {
    // The flag and its marker are set before any scene object is touched, so ownership holds even
    // when the canvas or the button is not found.
    GlobalVariables::removeAds = true;
    storeMarker("RemoveAds", GlobalVariables::kRemoveAdsMarker);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner(false);
    if (GameObject* c = canvas()) greyRemoveAdsButton(*c, shopPrefix(engine().currentSceneName()));
}

void AndroidInApps::grantDoubleCoins() {
    if (MenuManager* m = menus()) m->ClosePopUpMenu(popUpPanel("PopUpDoubleCoins", kWho));
    GlobalVariables::doubleCoins = true;
    storeMarker("DoubleCoins", GlobalVariables::kDoubleCoinsMarker);
}

void AndroidInApps::enableShopBackButton() {
    const std::string scene = engine().currentSceneName();
    if (!isShopScene(scene)) return;
    const std::string holder = scene == MenuManager::kMainScene ? "Menus" : "PopUps";
    GameObject* c = canvas();
    GameObject* back = c ? engine().FindBelow(*c, holder + "/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack", kWho) : nullptr;
    if (Button* b = lookups::componentOn<Button>(back, "button", kWho)) b->interactable = true;
}

// --- prices ---------------------------------------------------------------------------------------

void AndroidInApps::SetPriceForInApps() {
    const std::string scene = engine().currentSceneName();
    logger().debug("Price list \"" + fullMsgInAppsPrices + "\" in scene " + scene);
    GameObject* c = canvas();
    if (!c) return;
    const std::string prefix = shopPrefix(scene);
    // Splitting an empty list would give one empty entry, which fieldsOf would log as incomplete.
    if (!fullMsgInAppsPrices.empty()) {
        for (const std::string& entry : split(fullMsgInAppsPrices, '!')) {
            // For "small_pack_of_coins#0.99#false!remove_ads#1.99#true" the first entry writes
            // 0.99 on the first pack's label; the second writes 1.99, greys the button and sets
            // removeAds. An incomplete entry is skipped and the rest still apply.
            const auto fields = fieldsOf("PriceForAllInApps entry", entry, 3);
            if (fields) applyPriceEntry(*c, prefix, scene, *fields);
        }
    }
    // Needed besides the price entries because removeAds may come from a stored marker or an
    // earlier grant, with no list received.
    if (GlobalVariables::removeAds) greyRemoveAdsButton(*c, prefix);
}

void AndroidInApps::applyPriceEntry(GameObject& c, const std::string& prefix, const std::string& scene,
                                    const std::vector<std::string>& fields) {
    const std::string& productId = fields[0];
    const std::string& price = fields[1];
    // Only the exact text "true" counts as owned. Anything else leaves the flag and marker alone,
    // so a list cannot take ownership away.
    const bool owned = fields[2] == "true";
    for (const Pack& p : kPacks) {
        if (productId != p.id) continue;
        setText(engine().FindBelow(c, prefix + p.button + "/NumberMoney", kWho), price);
        logger().debug(productId + " priced in " + scene);
        return;
    }
    if (productId == kRemoveAds) {
        setText(engine().FindBelow(c, prefix + "RemoveAdsButton/RemoveAdsButton/NumberMoney", kWho), price);
        if (owned) {
            greyRemoveAdsButton(c, prefix);
            GlobalVariables::removeAds = true;
            storeMarker("RemoveAds", GlobalVariables::kRemoveAdsMarker);
        }
    } else if (productId == kSpecialOffer) {
        // The offer's price label is filled only in the main scene, while ownership below is
        // applied in whichever scene the list is processed.
        if (scene == MenuManager::kMainScene) setText(engine().FindBelow(c, kDoubleCoinsPrice, kWho), price);
        if (owned) {
            GlobalVariables::doubleCoins = true;
            storeMarker("DoubleCoins", GlobalVariables::kDoubleCoinsMarker);
        }
    }
}

// The tint goes on two images of the inner object, but the Button to disable is on the outer
// "RemoveAdsButton". Repeating the call changes nothing further.
void AndroidInApps::greyRemoveAdsButton(GameObject& c, const std::string& prefix) {
    for (const char* part : {"RemoveAdsButton/RemoveAdsButton/Body", "RemoveAdsButton/RemoveAdsButton/Icon"})
        if (Image* image = lookups::componentOn<Image>(engine().FindBelow(c, prefix + part, kWho), "image", kWho))
            image->color = Siva;
    if (Button* b = lookups::componentOn<Button>(engine().FindBelow(c, prefix + "RemoveAdsButton", kWho), "button", kWho))
        b->interactable = false;
}

}  // namespace gh
