/*
 * Answers the "ads" command against the local ad service of this run. The general fields are
 * filled in first and need no service; without one, a plain query still succeeds and a command
 * that tries to change something fails. With one, new fill and latency values are applied first,
 * then the action on the showing ad, and the state is read last, so the answer describes the
 * networks as the command left them. A refused step ends the command, but what an earlier step
 * changed stays changed.
 */
#include "app/DriverAdsCommands.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "app/DriverArgs.h"
#include "platform/local/AdLocalNetworks.h"

namespace gh {

using json = nlohmann::ordered_json;

namespace {

const char* showingName(LocalAdService::Showing s) {
    switch (s) {
        case LocalAdService::Showing::None: return "none";
        case LocalAdService::Showing::Interstitial: return "interstitial";
        case LocalAdService::Showing::PrimaryVideo: return "primaryVideo";
        case LocalAdService::Showing::NetworkVideo: return "networkVideo";
    }
    return "none";
}

// Takes a plain int and casts it back to the enum; a number that matches no case falls out of the
// switch and reads as "none".
const char* outcomeName(int outcome) {
    switch (static_cast<AdsManager::VideoOutcome>(outcome)) {
        case AdsManager::VideoOutcome::None: return "none";
        case AdsManager::VideoOutcome::Showing: return "showing";
        case AdsManager::VideoOutcome::Rewarded: return "rewarded";
        case AdsManager::VideoOutcome::Skipped: return "skipped";
        case AdsManager::VideoOutcome::Failed: return "failed";
        case AdsManager::VideoOutcome::Unavailable: return "unavailable";
    }
    return "none";
}

double tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

bool applyBehaviour(LocalAdService& ads, const json& cmd, std::string& error) {
    Args a(cmd, error);
    std::string network;
    if (!a.optionalText("network", network)) return false;
    const bool setsSomething = a.has("fill") || a.has("latency");
    // With neither fill nor latency there is nothing to set, so the command passes here and its
    // network name is not checked.
    if (!setsSomething) return true;
    std::vector<LocalAdService::Network> targets;
    if (network == "primary") targets = {LocalAdService::Network::Primary};
    else if (network == "video") targets = {LocalAdService::Network::Video};
    else if (network.empty() || network == "both") targets = {LocalAdService::Network::Primary, LocalAdService::Network::Video};
    else {
        error = "ads: network is primary, video or both, not '" + network + "'";
        return false;
    }
    // Both values are read and range-checked before the loop writes either, so a good fill beside
    // a latency of 4000 changes nothing on either network.
    double fill = 0, latency = 0;
    if (a.has("fill") && !a.number("fill", fill, 0.0, 1.0)) return false;
    if (a.has("latency") && !a.number("latency", latency, 0.0, 3600.0)) return false;
    for (auto n : targets) {
        if (a.has("fill")) ads.setFill(n, fill);
        if (a.has("latency")) ads.setLatency(n, latency);
    }
    return true;
}

bool applyAction(LocalAdService& ads, const json& cmd, std::string& error) {
    Args a(cmd, error);
    std::string act;
    if (!a.optionalText("act", act)) return false;
    if (act.empty()) return true;
    // Taken before the action runs, so a refusal names what was showing when the command arrived.
    const char* shown = showingName(ads.showing());
    bool done = false;
    if (act == "close") done = ads.close();
    else if (act == "watch") done = ads.watchToEnd();
    else if (act == "skip") done = ads.skip();
    else if (act == "fail") done = ads.failToShow();
    else {
        error = "ads: act is close, watch, skip or fail, not '" + act + "'";
        return false;
    }
    if (!done) {
        error = "ads: cannot " + act + " now (showing: " + std::string(shown) +
                (ads.showing() == LocalAdService::Showing::None ? "" : ", after " + std::to_string(ads.showingSeconds()) + " s") + ")";
        return false;
    }
    return true;
}

}  // namespace

bool driverAdsCommand(const json& cmd, json& answer, std::string& error) {
    LocalAdService* ads = LocalAdService::running();
    answer["enabled"] = ads != nullptr;
    answer["bannerHeight"] = tidy(AdsManager::bannerHeight);
    answer["allowBannerShowing"] = AdsManager::allowBannerShowing;
    answer["videoOutcome"] = outcomeName(AdsManager::videoOutcome);
    if (!ads) {
        // Tests for the bare key, so even a null "fill" counts as an attempted change here, while
        // Args treats null as absent.
        if (cmd.contains("act") || cmd.contains("fill") || cmd.contains("latency")) {
            error = "ads: this run has no ad networks (started with --ads off)";
            return false;
        }
        return true;
    }
    if (!applyBehaviour(*ads, cmd, error) || !applyAction(*ads, cmd, error)) return false;

    const LocalAdService::Report r = ads->report();
    const auto& p = ads->behaviour(LocalAdService::Network::Primary);
    const auto& v = ads->behaviour(LocalAdService::Network::Video);
    answer["primary"] = {
        {"fill", tidy(p.fill)},
        {"latency", tidy(p.latency)},
        {"initialised", r.primaryInitialised},
        {"interstitialsLoaded", r.interstitialsLoaded},
        {"interstitialsLoading", r.interstitialsLoading},
        {"videoLoaded", r.primaryVideoLoaded},
        {"videoLoading", r.primaryVideoLoading},
        {"banner", {{"loaded", r.bannerLoaded}, {"loading", r.bannerLoading}, {"shown", r.bannerShown}, {"pixels", tidy(r.bannerPixels)}}},
    };
    answer["video"] = {
        {"fill", tidy(v.fill)},
        {"latency", tidy(v.latency)},
        {"initialised", r.networkVideoInitialised},
        {"ready", r.networkVideoReady},
        {"loading", r.networkVideoLoading},
    };
    json showing = {{"kind", showingName(ads->showing())}};
    // Details of the ad exist only while one shows; with none, "showing" holds just its kind. An
    // interstitial gets no "secondsLeft", which is reported for the two video kinds.
    if (ads->showing() != LocalAdService::Showing::None) {
        showing["app"] = ads->showingApp().id;
        showing["seconds"] = tidy(ads->showingSeconds());
        showing["canClose"] = ads->canClose();
        showing["canSkip"] = ads->canSkip();
        if (ads->showing() != LocalAdService::Showing::Interstitial) showing["secondsLeft"] = ads->videoSecondsLeft();
    }
    answer["showing"] = showing;
    return true;
}

}  // namespace gh
