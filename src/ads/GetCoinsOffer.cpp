/*
 * Polls the AdsManager each frame and turns two facts, the shared videoOutcome and whether a video
 * is ready, into the button's state and one status line.
 */
#include "ads/GetCoinsOffer.h"

#include "ads/AdsManager.h"
#include "platform/scene/Binder.h"

namespace gh {

void GetCoinsOffer::describe(Binder<GetCoinsOffer>& b) {
    b.field("watchButton", &GetCoinsOffer::watchButton);
    b.field("statusText", &GetCoinsOffer::statusText);
}

std::string GetCoinsOffer::statusLine(int outcome, bool videoReady) {
    using O = AdsManager::VideoOutcome;
    // A finished outcome wins over readiness: after a skip the line stays on the skip even when
    // the next video is ready, until the outcome changes.
    switch (static_cast<O>(outcome)) {
        case O::Rewarded: return "+100 coins! Thanks for watching.";
        case O::Skipped: return "Video skipped - no coins this time.";
        case O::Failed: return "The video could not be shown. Nothing was spent.";
        case O::Unavailable: return "No video is ready right now. Try again in a moment.";
        case O::Showing:
        case O::None: break;
    }
    return videoReady ? "Watch a short video for 100 coins." : "No video is ready right now. Try again in a moment.";
}

void GetCoinsOffer::OnEnable() {
    // A fresh offer: what happened to an earlier video is no longer news.
    AdsManager::videoOutcome = static_cast<int>(AdsManager::VideoOutcome::None);
    // Called here so the panel opens with the reset line, not the text from its last use.
    Update();
}

void GetCoinsOffer::Update() {
    AdsManager* ads = AdsManager::Instance();
    const bool ready = ads && ads->videoReady();
    if (Button* b = watchButton.get()) b->interactable = ready;
    if (Text* t = statusText.get()) t->text = statusLine(AdsManager::videoOutcome, ready);
}

}  // namespace gh
