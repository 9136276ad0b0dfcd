#pragma once
// A small menu scene for the menu controller's tests: "Canvas" with a MenuManager, the panels of
// either scene under "Canvas/Menus" and "Canvas/PopUps" (each a Menu with the Panel animation), the
// message pop-up's two labels, and stand-ins for the level clock and the gameplay controller that
// record the operations the Back key calls on them.
#include <string>
#include <vector>

#include "menus/LevelControls.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Component.h"

namespace gh::test {

// On "LevelTimer" and "LevelGenerator": records PauseGame, SetGameActive and the scene-leaving call.
class MmLevelDouble final : public Component, public LevelPauseControl, public LevelExitControl {
public:
    static void describe(Binder<MmLevelDouble>& b) {
        b.op("PauseGame", &MmLevelDouble::PauseGame);
        b.op("SetGameActive", &MmLevelDouble::SetGameActive);
        b.op("StartLoadingSceneFromGameplay", &MmLevelDouble::StartLoadingSceneFromGameplay);
    }
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    void PauseGame() override { calls().push_back(gameObject().name() + ".PauseGame"); }
    void SetGameActive() override { calls().push_back(gameObject().name() + ".SetGameActive"); }
    void StartLoadingSceneFromGameplay(std::string msg) override {
        calls().push_back(gameObject().name() + ".StartLoadingSceneFromGameplay(" + msg + ")");
    }
};

inline std::string panelXml(const std::string& name, const std::string& inner = "") {
    return "<object name=\"" + name + "\" anchors=\"stretch\" offsetMin=\"12,8\" offsetMax=\"-12,-8\" active=\"false\">"
           "<Animator controller=\"Panel\"/><Menu/>" + inner + "</object>";
}

inline std::string messagePopUpXml() {
    return panelXml("PopUpMessage",
                    "<object name=\"AnimationHolder\"><object name=\"Body\">"
                    "<object name=\"HeaderHolder\"><object name=\"TextHeader\"><Text text=\"old title\"/></object></object>"
                    "<object name=\"ContentHolder\"><object name=\"TextBG\"><object name=\"TextMessage\">"
                    "<Text text=\"old message\"/></object></object></object>"
                    "</object></object>");
}

// `scene` names the scene; `extraRoots` adds root objects (a sound manager, promotion views).
inline std::string menuSceneXml(const std::string& scene, const std::string& extraRoots = "") {
    std::string menus, popUps;
    for (const char* m : {"MainMenu", "ShopHolder", "WorldChooserMenu", "LevelChooserMenu"}) menus += panelXml(m);
    for (const char* p : {"PopUpCrossPromotionOfferWall", "PopUpSettings", "PopUpInterstitial", "PopUpDoubleCoins",
                          "PopUpRate", "PopUpPause", "ShopHolder", "PopUpGetCoins"})
        popUps += panelXml(p);
    popUps += messagePopUpXml();
    return "<scene name=\"" + scene + "\">"
           "<object name=\"Canvas\"><MenuManager currentMenu=\"Canvas/Menus/MainMenu\"/>"
           "<object name=\"Menus\">" + menus + "</object>"
           "<object name=\"PopUps\">" + popUps + "</object>"
           "</object>"
           "<object name=\"LevelTimer\"><MmLevelDouble/></object>"
           "<object name=\"LevelGenerator\"><MmLevelDouble/></object>" +
           extraRoots + "</scene>";
}

}  // namespace gh::test
