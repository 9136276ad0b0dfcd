/*
 * Runs one purchase at a time around open_, which holds a value from the opening of the sheet
 * until it is answered or dismissed. BuyInApp opens the sheet, button and key actions come back
 * through buyPressed and cancelPressed, and answer closes it and sends the outcome to the game.
 * The start-up messages depend on install, which registers the scene handler that sends them. The
 * destructor undoes these registrations.
 */
#include "platform/local/BillingHost.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/device/Input.h"
#include "platform/local/BillingSheet.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace gh {
namespace {

constexpr const char* kUnavailable = "0#3";  // billing answered nothing useful: code 3, billing unavailable
constexpr const char* kWorking = "1#0";

// Keeps the concrete type beside the installed StoreBilling pointer, so installed() can return a
// local host without a cast.
LocalBillingHost* localHost = nullptr;

void setSheetText(GameObject& sheet, const char* path, const std::string& text) {
    GameObject* obj = engine().FindBelow(sheet, path, "LocalBillingHost");
    if (Text* label = obj ? obj->GetComponent<Text>() : nullptr) label->text = text;
}

}  // namespace

LocalBillingHost::LocalBillingHost(Engine& engine, BillingSettings settings, std::filesystem::path ownedFile)
    : engine_(engine), settings_(std::move(settings)), ownedFile_(std::move(ownedFile)) {
    // Only one-time products of the catalogue can be owned; anything else in the file is stale.
    for (const std::string& id : readOwnedProducts(ownedFile_)) {
        // The body reads the members because the parameters have been moved from. Ignored ids stay
        // in the file until recordOwned next rewrites it from owned_.
        const BillingProduct* p = settings_.find(id);
        if (p && p->oneTime) owned_.insert(id);
        else logger().warning("Billing host: '" + id + "' in " + ownedFile_.string() + " is no one-time product; ignored");
    }
}

LocalBillingHost::~LocalBillingHost() {
    // The handler and the filter capture this, so both must go before the object does. The global
    // pointers are cleared only if they still name this host, which leaves a bridge installed
    // later in place.
    if (sceneHandler_) engine_.removeSceneLoadedHandler(sceneHandler_);
    if (keyFilter_) engine_.input().removeKeyFilter(keyFilter_);
    if (storeBilling() == this) setStoreBilling(nullptr);
    if (localHost == this) localHost = nullptr;
}

void LocalBillingHost::install() {
    setStoreBilling(this);
    localHost = this;
    sceneHandler_ = engine_.addSceneLoadedHandler([this](const std::string&) {
        if (!startUpSent_ && engine_.Find(kTarget)) sendStartUp();
    });
}

LocalBillingHost* LocalBillingHost::installed() {
    // Gives null once another bridge has been installed, even while this host still exists.
    return localHost && storeBilling() == localHost ? localHost : nullptr;
}

std::string LocalBillingHost::loadStateText() const { return settings_.available ? kWorking : kUnavailable; }

void LocalBillingHost::sendStartUp() {
    // Set before sending, so a scene load caused by a receiver cannot start the messages again.
    startUpSent_ = true;
    send("OnInAppLoad", loadStateText());
    if (settings_.available) send("PriceForAllInApps", priceListText(settings_, owned_));
}

bool LocalBillingHost::send(std::string_view message, const std::string& text) {
    logger().debug("Billing host → " + std::string(kTarget) + "." + std::string(message) + "(\"" + text + "\")");
    return engine_.sendMessage(kTarget, message, Value(text));
}

bool LocalBillingHost::BuyInApp(const std::string& productId) {
    // Recorded ahead of the checks, so refused requests are listed too.
    requests_.push_back(productId);
    if (!settings_.available) {
        logger().warning("Billing host: billing is unavailable; '" + productId + "' refused");
        return false;
    }
    if (open_) {
        logger().warning("Billing host: a purchase sheet is already open; '" + productId + "' refused");
        return false;
    }
    const BillingProduct* product = settings_.find(productId);
    if (!product) {
        logger().warning("Billing host: no product '" + productId + "' in the catalogue");
        return false;
    }
    openSheetFor(*product);
    return true;
}

void LocalBillingHost::openSheetFor(const BillingProduct& product) {
    open_ = Sheet{product.id, product.title, product.price};
    GameObject* sheet = engine_.InstantiatePrefab(kSheetPrefab, nullptr);
    if (sheet) {
        engine_.DontDestroyOnLoad(*sheet);
        sheet_ = sheet;
        setSheetText(*sheet, "Panel/Product", product.title);
        setSheetText(*sheet, "Panel/Price", product.price);
    }
    // Like a system dialog, the sheet takes every key while it shows.
    keyFilter_ = engine_.input().addKeyFilter([this](Key key, bool down) {
        // Keys act on release: closing on the press would remove the filter and let the release
        // through to the game. They are queued because closing the sheet removes this very filter,
        // which should not happen inside its own call.
        BillingSheet* sheetComponent = sheet_ ? sheet_->GetComponent<BillingSheet>() : nullptr;
        if (sheetComponent && !down) {
            if (key == Key::Back) sheetComponent->queueKey(BillingSheet::KeyAction::Cancel);
            if (key == Key::Enter) sheetComponent->queueKey(BillingSheet::KeyAction::Buy);
        }
        return true;
    });
}

void LocalBillingHost::closeSheet() {
    open_.reset();
    if (keyFilter_) engine_.input().removeKeyFilter(keyFilter_);
    // Zero marks the filter as removed, so the destructor does not remove it again.
    keyFilter_ = 0;
    if (sheet_) engine_.Destroy(sheet_.get());
    sheet_ = nullptr;
}

void LocalBillingHost::recordOwned(const std::string& productId) {
    // Memory is updated first: if the write fails, the product still counts as owned for this run.
    owned_.insert(productId);
    const std::string failure = writeOwnedProducts(ownedFile_, owned_);
    if (!failure.empty()) logger().error("Billing host: " + failure);
}

bool LocalBillingHost::answer(const std::string& status) {
    if (!open_) return false;
    // Copied because closeSheet resets open_. Closing comes before sending so that a receiver that
    // buys again at once is not refused for an open sheet.
    const std::string product = open_->product;
    closeSheet();
    return send("InAppBought", product + "#" + status);
}

bool LocalBillingHost::dismiss() {
    if (!open_) return false;
    closeSheet();
    return true;
}

void LocalBillingHost::buyPressed() {
    if (!open_) return;
    const BillingProduct* product = settings_.find(open_->product);
    // A one-time product is recorded before the game hears of it. Buying remove_ads sends
    // "remove_ads#0" the first time and "remove_ads#7" after that, with no second write; a
    // consumable goes straight to completed.
    if (product && product->oneTime) {
        if (owned_.count(product->id)) {
            answer(kAlreadyOwned);
            return;
        }
        recordOwned(product->id);
    }
    answer(kCompleted);
}

void LocalBillingHost::cancelPressed() { answer(kCancelled); }

std::optional<LocalBillingHost::Sheet> LocalBillingHost::openSheet() const { return open_; }

}  // namespace gh
