// The promotion views in the main scene: the interstitial's pick, the offerwall's rows and featured
// app, the more-games button, and the store links they open.
#include <gtest/gtest.h>

#include "menus/MenuManager.h"
#include "platform/core/Random.h"
#include "platform/device/Input.h"
#include "platform/device/Device.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMoreGames.h"
#include "promotion/CrosspromotionOfferwall.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// An entry with this id counts as the game itself: the offerwall and the interstitial leave it
// out, while the more-games button still shows its icon.
const std::string kRunning = "com.quillmere.griddlehouse.play";
// An expected link is kStore, the bundle, kReferral and a medium, and the medium tells which view
// was clicked: Interstital, Offerwall or OfferwallPromoApp.
const std::string kStore = "https://play.google.com/store/apps/details?id=";
const std::string kReferral = "&amp;referrer=utm_source=" + kRunning;

// Each app wears the art of one of the studio's games, so every picture shown names its app.
const char* const kArt[] = {"pancake_peak", "sushi_sprint", "garden_pop", "taco_tornado", "donut_dash", "berry_bounce"};

struct App {
    std::string name, bundle, art;
};
// Apps are numbered from 1 and the art from 0, so other(1) wears pancake_peak and i may run from 1
// to 6. other(6) would share berry_bounce with running(), and a picture check could not tell those
// two apart.
App other(int i) { return {"App " + std::to_string(i), "com.quillmere.app" + std::to_string(i) + ".play", kArt[i - 1]}; }
App running() { return {"Griddle House", kRunning, "berry_bounce"}; }
std::string icon(const App& a) { return "promo/" + a.art + "/icon"; }
std::string portrait(const App& a) { return "promo/" + a.art + "/cover_portrait"; }
std::string landscape(const App& a) { return "promo/" + a.art + "/cover_landscape"; }

// Runs the views in the game's own MainScene with a record laid over the shipped one. useApps()
// and the screen size come before enterMainScene(), so that the scene starts with them in place.
class PromotionViews : public PromotionRun {
protected:
    PromotionViews() {
        promotionOverrides() = {};  // no server: the built-in copy below is the data
        GlobalVariables::tutorialPassed = true;
    }

    void useApps(const std::vector<App>& apps, const char* platform = "Android", const char* active = "On") {
        std::string list;
        for (const App& a : apps) {
            list += "<AppPromotion appName=\"" + a.name + "\" appBundle=\"" + a.bundle + "\" appIcon=\"" + icon(a) +
                    "\" appInterstitialPortrait=\"" + portrait(a) + "\" appInterstitialLandscape=\"" + landscape(a) +
                    "\"/>";
        }
        // Only the list of the chosen platform is filled; the other element is present but empty.
        // The std::string around platform makes the comparison one of text instead of pointers.
        const std::string lists = std::string("<promotionGP>") + (std::string(platform) == "Android" ? list : "") +
                                  "</promotionGP><promotionIOS>" + (std::string(platform) == "Android" ? "" : list) +
                                  "</promotionIOS>";
        writeResource("Crosspromotion/CrosspromotionData.xml",
                      std::string("<CrosspromotionData promotionActive=\"") + active + "\" Platform=\"" + platform +
                          "\" AccountGP=\"Vesmarra\" AppCategoryGP=\"Food\">" + lists + "</CrosspromotionData>");
    }
    void enterMainScene() {
        // A failed ASSERT leaves only this helper, so the test body carries on after it with the
        // failure recorded.
        ASSERT_TRUE(eng->loadSceneNow("MainScene"));
        eng.frames(2);
    }

    // A wrong path records a failure that names it and returns one shared stand-alone object, so
    // the reference is bound to something either way.
    GameObject& obj(const std::string& path) {
        GameObject* o = eng->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        static GameObject missing("missing");
        return o ? *o : missing;
    }
    // Tests that look at the rows call this first, because the tiles are not built before the
    // offerwall is first shown.
    CrosspromotionOfferwall& openOfferwall() {
        auto* wall = obj("CanvasPromotion/CrossPromotionOfferwall").GetComponent<CrosspromotionOfferwall>();
        wall->ShowPromotionOfferwall();
        eng.frames(1);
        return *wall;
    }
    CrosspromotionInterstital& interstitial() { return *CrosspromotionInterstital::Instance(); }
    // A tile object is named after its app, so the child names in order tell both which apps a row
    // holds and how they are arranged.
    std::vector<std::string> tiles(const char* row) {
        std::vector<std::string> names;
        for (const auto& c : obj(std::string("CanvasPromotion/CrossPromotionOfferwall/Body/Apps/") + row).children())
            names.push_back(c->name());
        return names;
    }
    // Checks the look as well as the flag. The red channel alone stands for the gray, with a
    // threshold in place of an exact shade.
    static bool grayAndInert(const Ref<Button>& b) {
        return !b->interactable && b->gameObject().GetComponent<Image>()->color.r < 0.6f;
    }
    // Gives the most recent link only, so each click has to be checked before the next one. With
    // no link opened the result is empty, and a comparison with a link then fails cleanly.
    std::string lastUrl() {
        const auto& urls = eng->device().openedUrls();
        return urls.empty() ? "" : urls.back();
    }
};

TEST_F(PromotionViews, FiveOtherAppsMakeRowsOfTwoAndThreeCentredByTheirOffsets) {
    // The running app sits in the middle of the list, so the test also shows that the apps after
    // it close up and keep their order.
    useApps({other(1), running(), other(2), other(3), other(4), other(5)});
    enterMainScene();
    CrosspromotionOfferwall& wall = openOfferwall();
    EXPECT_EQ(wall.numberOfApps, 5) << "the running app is left out";
    EXPECT_EQ(tiles("ContentUp"), (std::vector<std::string>{"App 1", "App 2"}));
    EXPECT_EQ(tiles("ContentDown"), (std::vector<std::string>{"App 3", "App 4", "App 5"}));
    // Each tile adds half of the 365 spacing to its row's offset: two tiles give 2 x 182.5 = 365,
    // three give 3 x 182.5 = 547.5.
    EXPECT_FLOAT_EQ(wall.ContentUp->anchoredPosition().x, 365.f);
    EXPECT_FLOAT_EQ(wall.ContentDown->anchoredPosition().x, 547.5f);
    EXPECT_FLOAT_EQ(wall.ContentDown->anchoredPosition().y, 0.f);
    // Each row lies centred on its container's place: tiles leftwards from the moved origin.
    const auto& down = wall.ContentDown->children();
    // The first tile therefore has x = -912.5 and the last x = -182.5; with the row's 547.5 added
    // they lie 365 to the left and to the right of the centre.
    EXPECT_FLOAT_EQ(down[0]->anchoredPosition().x + 547.5f, -365.f);
    EXPECT_FLOAT_EQ(down[2]->anchoredPosition().x + 547.5f, 365.f);
    // The lower row starts at App 3, so its index 1 is App 4.
    GameObject& tile = *down[1];
    EXPECT_EQ(tile.childNamed("Icon")->GetComponent<Image>()->sprite.name, icon(other(4)));
    EXPECT_EQ(tile.childNamed("Name")->GetComponent<Text>()->text, "App 4");
    EXPECT_EQ(wall.appName->text, "App 1") << "the first app is featured";
    EXPECT_TRUE(grayAndInert(wall.Previous));
    EXPECT_TRUE(wall.Next->interactable);

    // The tile and the featured picture stand for different apps and carry different mediums, so a
    // click wired to the wrong handler shows in the link.
    tile.GetComponent<Button>()->click();
    EXPECT_EQ(lastUrl(), kStore + other(4).bundle + kReferral + "&amp;utm_medium=Offerwall");
    wall.PromoApp->click();
    EXPECT_EQ(lastUrl(), kStore + other(1).bundle + kReferral + "&amp;utm_medium=OfferwallPromoApp");
}

TEST_F(PromotionViews, OneOtherAppHasNoFirstRowAndAPreviousButtonThatStartsGray) {
    // The upper row gets the smaller half: five apps split into 2 and 3, and one app into 0 and 1.
    useApps({running(), other(1)});
    enterMainScene();
    CrosspromotionOfferwall& wall = openOfferwall();
    EXPECT_TRUE(tiles("ContentUp").empty());
    EXPECT_EQ(tiles("ContentDown"), std::vector<std::string>{"App 1"});
    EXPECT_TRUE(grayAndInert(wall.Previous));
    // Next is live even with a single app, so the click must leave the index at 0 instead of
    // stepping past the end.
    EXPECT_TRUE(wall.Next->interactable);
    wall.Next->click();
    EXPECT_EQ(wall.currentFeaturedIndex, 0);
    EXPECT_EQ(wall.appName->text, "App 1");
}

TEST_F(PromotionViews, WithTwoAppsNextStaysInteractiveOnTheSecondAndDoesNothingThere) {
    useApps({other(1), other(2)});
    enterMainScene();
    CrosspromotionOfferwall& wall = openOfferwall();
    wall.Next->click();
    EXPECT_EQ(wall.currentFeaturedIndex, 1);
    EXPECT_EQ(wall.appName->text, "App 2");
    EXPECT_EQ(wall.cover->sprite.name, landscape(other(2)));
    EXPECT_TRUE(wall.Next->interactable);
    EXPECT_TRUE(wall.Previous->interactable);
    // Index 1 is the last of two, so this second click must neither move on to 2 nor wrap round to
    // 0.
    wall.Next->click();
    EXPECT_EQ(wall.currentFeaturedIndex, 1);
    wall.Previous->click();
    EXPECT_EQ(wall.currentFeaturedIndex, 0);
    // Coming back to the first app has to gray Previous again, not just leave it as the earlier
    // steps had it.
    EXPECT_TRUE(grayAndInert(wall.Previous));
}

TEST_F(PromotionViews, TheFeaturedPictureIsLandscapeEvenOnATallScreen) {
    useApps({other(1), other(2)});
    // On this same screen size the interstitial takes the portrait picture; the offerwall must not
    // follow it.
    eng->device().setScreenSize(1080, 1920);
    enterMainScene();
    EXPECT_EQ(openOfferwall().cover->sprite.name, landscape(other(1)));
}

TEST_F(PromotionViews, TheInterstitialRedrawsUntilItPicksAnotherAppThanTheRunningOne) {
    useApps({running(), other(1), other(2)});
    // The forced numbers are list indices: 0 is the running app and is turned down twice, then 2
    // gives App 2. They are queued before the scene loads, so a draw made during loading already
    // uses them.
    random().forceInts({0, 0, 2});
    enterMainScene();
    CrosspromotionInterstital::Instance()->ShowPromotionInterstital();
    eng.frames(1);
    EXPECT_TRUE(obj("CanvasPromotion/CrosspromotionInterstital").activeSelf());
    EXPECT_EQ(interstitial().bundleID, other(2).bundle);
    EXPECT_EQ(interstitial().cover->sprite.name, landscape(other(2)))
        << "a wide screen shows the landscape picture";
    interstitial().cover->gameObject().GetComponent<Button>()->click();
    EXPECT_EQ(lastUrl(), kStore + other(2).bundle + kReferral + "&amp;utm_medium=Interstital");

    // Queued before the exit click because closing makes the next draw: index 1 is App 1, which
    // bundleID holds although the view is already hidden.
    random().forceInts({1});
    obj("CanvasPromotion/CrosspromotionInterstital/Body/ExitButton").GetComponent<Button>()->click();
    EXPECT_FALSE(obj("CanvasPromotion/CrosspromotionInterstital").activeSelf());
    EXPECT_EQ(interstitial().bundleID, other(1).bundle) << "closing picks anew for the next showing";
}

TEST_F(PromotionViews, ATallScreenShowsThePortraitPicture) {
    // With a single app the draw has one possible result, so no forced numbers are needed.
    useApps({other(1)});
    eng->device().setScreenSize(1080, 1920);
    enterMainScene();
    interstitial().ShowPromotionInterstital();
    EXPECT_EQ(interstitial().cover->sprite.name, portrait(other(1)));
    const Vec2 size = interstitial().cover->gameObject().rectSize();
    // The width follows from the height and the picture's 9:16 shape: 720 x 9 / 16 = 405.
    EXPECT_FLOAT_EQ(size.y, 720.f) << "the portrait picture fills the frame's height";
    EXPECT_FLOAT_EQ(size.x, 405.f) << "and keeps its proportions";
}

struct Empty {
    const char* name;
    std::vector<App> apps;
};

// The two cases come to nothing in different ways. An empty list offers no index to draw, while a
// list with just the running app would keep a redraw going for ever if it waited for another one.
class PromotionViewsWithNothingToShow : public PromotionViews, public ::testing::WithParamInterface<Empty> {};

TEST_P(PromotionViewsWithNothingToShow, NeverLoopAndStayInert) {
    useApps(GetParam().apps);
    enterMainScene();
    interstitial().ShowPromotionInterstital();
    eng.frames(1);
    // The interstitial must stay hidden even though it was asked to show, since it has no app to
    // stand for.
    EXPECT_FALSE(obj("CanvasPromotion/CrosspromotionInterstital").activeSelf()) << "nothing to pick: not shown";
    EXPECT_EQ(interstitial().bundleID, "");
    CrosspromotionOfferwall& wall = openOfferwall();
    EXPECT_TRUE(tiles("ContentUp").empty());
    EXPECT_TRUE(tiles("ContentDown").empty());
    EXPECT_FALSE(wall.Next->interactable);
    // The clicks go to the buttons although there is no featured app behind them, and none of them
    // may end in an opened link.
    wall.Next->click();
    wall.Previous->click();
    wall.PromoApp->click();
    EXPECT_TRUE(eng->device().openedUrls().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, PromotionViewsWithNothingToShow,
                         ::testing::Values(Empty{"NoApps", {}}, Empty{"OnlyTheRunningApp", {running()}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromotionViews, TheMoreGamesButtonOpensTheOfferwallAndCyclesEveryIcon) {
    useApps({other(1), running()});
    enterMainScene();
    GameObject& button = obj("Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/ButtonScriptMoreGames");
    auto* more = button.GetComponent<CrosspromotionMoreGames>();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(button.activeInHierarchy());
    // The scene's own frames may already have changed the icon, so the index is set back to just
    // before the first app. The three calls then visit 0, 1 and, after wrapping, 0 again.
    more->currentAppIndex = -1;
    std::vector<std::string> icons;
    for (int i = 0; i < 3; ++i) {
        more->ChangeMoreGamesIcon();
        icons.push_back(more->Icon->sprite.name);
    }
    EXPECT_EQ(icons, (std::vector<std::string>{icon(other(1)),
                                               icon(running()),
                                               icon(other(1))}))
        << "the button's icons include the running app";
    // The click goes to the object's first child, not to the object that carries
    // CrosspromotionMoreGames.
    button.child(0)->GetComponent<Button>()->click();
    eng.frames(1);
    EXPECT_TRUE(obj("CanvasPromotion/CrossPromotionOfferwall").activeSelf());
    // The offerwall is still open here, so showing the interstitial has to close it.
    interstitial().ShowPromotionInterstital();
    EXPECT_FALSE(obj("CanvasPromotion/CrossPromotionOfferwall").activeSelf()) << "one view at a time";
}

TEST_F(PromotionViews, TheBackKeyClosesTheOfferwallOpenedFromTheMoreGamesButton) {
    useApps({other(1), other(2)});
    enterMainScene();
    eng.frames(60);  // the title's arrival
    obj("Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/ButtonScriptMoreGames/Icon").GetComponent<Button>()->click();
    eng.frames(1);
    ASSERT_TRUE(obj("CanvasPromotion/CrossPromotionOfferwall").activeSelf());
    EXPECT_EQ(MenuManager::popupType, 3);
    // Key-down and key-up are given a frame each because the effects are spread over them: the
    // offerwall closes on the first, and popupType is checked after the second. The main menu must
    // remain active, so that one press closes one view only.
    eng->input().queueKeyDown(Key::Back);
    eng.frames(1);
    EXPECT_FALSE(obj("CanvasPromotion/CrossPromotionOfferwall").activeSelf()) << "the key-down presses its exit";
    eng->input().queueKeyUp(Key::Back);
    eng.frames(1);
    EXPECT_EQ(MenuManager::popupType, 1);
    EXPECT_TRUE(obj("Canvas/Menus/MainMenu").activeSelf());
}

TEST_F(PromotionViews, WithPromotionOffTheButtonsGoAndNoViewOpens) {
    // Two usable apps are listed, so the switch is the only reason for the views to stay closed.
    useApps({other(1), other(2)}, "Android", "Off");
    enterMainScene();
    EXPECT_FALSE(obj("Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/ButtonScriptMoreGames").activeSelf());
    // The background is an object of its own beside the button and has to be switched off
    // separately.
    EXPECT_FALSE(obj("Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/CrossPromotionButtonBG").activeSelf());
    openOfferwall();
    interstitial().ShowPromotionInterstital();
    EXPECT_FALSE(obj("CanvasPromotion/CrossPromotionOfferwall").activeSelf());
    EXPECT_FALSE(obj("CanvasPromotion/CrosspromotionInterstital").activeSelf());
}

TEST_F(PromotionViews, OffAndroidAClickOpensNothing) {
    // The apps go into the promotionIOS list, so the offerwall is filled as usual and only the
    // link is held back.
    useApps({other(1), other(2)}, "iOS");
    enterMainScene();
    CrosspromotionOfferwall& wall = openOfferwall();
    // Without this check an empty offerwall would also open no link, and the child(0) below relies
    // on the upper row having a tile. Two apps put one in each row.
    ASSERT_EQ(wall.numberOfApps, 2);
    wall.PromoApp->click();
    wall.ContentUp->child(0)->GetComponent<Button>()->click();
    EXPECT_TRUE(eng->device().openedUrls().empty());
}

TEST_F(PromotionViews, APackageIdIsPercentEscapedInItsLink) {
    // The space, slashes, question mark, equals sign and ampersand must be escaped while the dots
    // stay. Left as it is, the ampersand would end the id and start another parameter.
    useApps({{"Odd", "com.odd app/../x?y=1&z", "garden_pop"}});
    enterMainScene();
    openOfferwall().PromoApp->click();
    EXPECT_EQ(lastUrl(), kStore + "com.odd%20app%2F..%2Fx%3Fy%3D1%26z" + kReferral + "&amp;utm_medium=OfferwallPromoApp");
}

TEST_F(PromotionViews, TheShippedCopyListsSixOfTheStudiosGamesWithTheirArt) {
    // No useApps() here: the overlay stays empty, so the record under data/Resources is the one
    // loaded.
    enterMainScene();
    const auto& apps = Crosspromotion::Instance()->promotionData->apps();
    ASSERT_EQ(apps.size(), 6u);
    for (const auto& a : apps) {
        // None of the six may be the running game, or it would be left out of the offerwall and
        // the rows of three and three below would not come out.
        EXPECT_NE(a.appBundle, kRunning);
        for (const auto* picture : {&a.appIcon, &a.appInterstitialPortrait, &a.appInterstitialLandscape})
            EXPECT_TRUE(eng->pictures().has(*picture)) << *picture;
    }
    EXPECT_EQ(tiles("ContentUp").size(), 0u) << "nothing is built before the offerwall first shows";
    openOfferwall();
    EXPECT_EQ(tiles("ContentUp").size(), 3u);
    EXPECT_EQ(tiles("ContentDown").size(), 3u);
}

}  // namespace
}  // namespace gh::test
