#pragma once
// LocalBillingHost: a stand-in for the phone's store-billing host on this machine. It keeps a
// product catalogue with display prices (BillingCatalogue.h) and its own file of owned one-time
// products, and talks to the game exactly as a host activity would: platform messages to the scene
// object "AndroidInApps" (see StoreBilling.h for the formats).
//
// Start-up: once a loaded scene holds "AndroidInApps", the host sends "OnInAppLoad" ("1#0" when
// purchases work, "0#3" when the settings make billing unavailable) and, when billing works,
// "PriceForAllInApps" with the owned flags of its file. This happens once per run.
//
// A purchase: BuyInApp opens the purchase sheet (prefab "local/billing_sheet"), an overlay with its
// own canvas above the game's that survives scene loads and takes the taps and keys while it shows:
// the product, its price, Buy and Cancel; Escape (Back) cancels, Enter buys. Buy answers "InAppBought"
// "id#0" and, for a one-time product, records it as owned (an owned one is answered "id#7", already
// owned); Cancel answers "id#-1005". A second BuyInApp while the sheet shows is refused (false).
// Unavailable billing refuses every request.
//
// The driver (and tests) can also send any of the three messages with any text, answer the open sheet
// with any status, or close it without any answer, as a misbehaving host would.
//
// Lifetime: created and installed by the app after the engine; it removes itself from the engine
// (scene-loaded handler, key filter, installed bridge) when it goes. Frame loop thread only.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/local/BillingCatalogue.h"
#include "platform/local/StoreBilling.h"
#include "platform/scene/GameObject.h"

namespace gh {

class Engine;

class LocalBillingHost final : public StoreBilling {
public:
    static constexpr const char* kTarget = "AndroidInApps";
    static constexpr const char* kSheetPrefab = "local/billing_sheet";
    static constexpr const char* kCompleted = "0";
    static constexpr const char* kCancelled = "-1005";
    static constexpr const char* kAlreadyOwned = "7";
    static constexpr const char* kOwnedFile = "billing-owned.txt";  // in the data folder

    LocalBillingHost(Engine& engine, BillingSettings settings, std::filesystem::path ownedFile);
    ~LocalBillingHost() override;
    LocalBillingHost(const LocalBillingHost&) = delete;
    LocalBillingHost& operator=(const LocalBillingHost&) = delete;

    // Becomes the installed bridge and starts watching scene loads for "AndroidInApps".
    void install();
    // The installed local host, when the installed bridge is one.
    static LocalBillingHost* installed();

    bool BuyInApp(const std::string& productId) override;

    // --- what a host says ---
    // Sends `message` with `text` to "AndroidInApps"; false (logged by the engine) when it is absent.
    bool send(std::string_view message, const std::string& text);
    // Closes the open sheet and answers its product with `status`; false when no sheet is open.
    bool answer(const std::string& status);
    // Closes the open sheet without any answer; false when no sheet is open.
    bool dismiss();

    // --- state, for the driver and tests ---
    struct Sheet {
        std::string product, title, price;
    };
    std::optional<Sheet> openSheet() const;
    GameObject* sheetObject() const { return sheet_.get(); }
    const std::set<std::string>& owned() const { return owned_; }
    const BillingSettings& settings() const { return settings_; }
    bool startUpSent() const { return startUpSent_; }
    // Every request the game made, in order.
    const std::vector<std::string>& requests() const { return requests_; }
    std::string loadStateText() const;

    // The sheet's buttons and keys.
    void buyPressed();
    void cancelPressed();

private:
    void sendStartUp();
    void openSheetFor(const BillingProduct& product);
    void closeSheet();
    void recordOwned(const std::string& productId);

    Engine& engine_;
    BillingSettings settings_;
    std::filesystem::path ownedFile_;
    std::set<std::string> owned_;
    std::vector<std::string> requests_;
    bool startUpSent_ = false;
    int sceneHandler_ = 0;
    int keyFilter_ = 0;
    std::optional<Sheet> open_;
    Ref<GameObject> sheet_;
};

}  // namespace gh
