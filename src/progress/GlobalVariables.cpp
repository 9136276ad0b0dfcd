#include "progress/GlobalVariables.h"

#include "platform/Binder.h"
#include "platform/Engine.h"

namespace gh {

int GlobalVariables::coins = 0;
bool GlobalVariables::tutorialPassed = false;
int GlobalVariables::numberOfWorldSelected = 1;
int GlobalVariables::numberOfWorldUnlocked = 1;
int GlobalVariables::numberOfLvl = 1;
int GlobalVariables::numberOfUnlockedIngredients = 5;
int GlobalVariables::numberOfUnlockedSideFoods = 0;
int GlobalVariables::currentStars = 0;
int GlobalVariables::currentStarsWorld1 = 0;
int GlobalVariables::currentStarsWorld2 = 0;
int GlobalVariables::currentStarsWorld3 = 0;
int GlobalVariables::SceneToLoad = 1;
int GlobalVariables::currentLevel = 0;
int GlobalVariables::GameplayMode = 1;
int GlobalVariables::maxLevelWorld1 = 0;
int GlobalVariables::maxLevelWorld2 = 0;
int GlobalVariables::maxLevelWorld3 = 0;
bool GlobalVariables::removeAds = false;
bool GlobalVariables::doubleCoins = false;
int GlobalVariables::numberOfStart = 0;
Ref<GlobalVariables> GlobalVariables::instance_;

void GlobalVariables::describe(Binder<GlobalVariables>& b) {
    b.classField("coins", &GlobalVariables::coins);
    b.classField("tutorialPassed", &GlobalVariables::tutorialPassed);
    b.classField("numberOfWorldSelected", &GlobalVariables::numberOfWorldSelected);
    b.classField("numberOfWorldUnlocked", &GlobalVariables::numberOfWorldUnlocked);
    b.classField("numberOfLvl", &GlobalVariables::numberOfLvl);
    b.classField("numberOfUnlockedIngredients", &GlobalVariables::numberOfUnlockedIngredients);
    b.classField("numberOfUnlockedSideFoods", &GlobalVariables::numberOfUnlockedSideFoods);
    b.classField("currentStars", &GlobalVariables::currentStars);
    b.classField("currentStarsWorld1", &GlobalVariables::currentStarsWorld1);
    b.classField("currentStarsWorld2", &GlobalVariables::currentStarsWorld2);
    b.classField("currentStarsWorld3", &GlobalVariables::currentStarsWorld3);
    b.classField("SceneToLoad", &GlobalVariables::SceneToLoad);
    b.classField("currentLevel", &GlobalVariables::currentLevel);
    b.classField("GameplayMode", &GlobalVariables::GameplayMode);
    b.classField("maxLevelWorld1", &GlobalVariables::maxLevelWorld1);
    b.classField("maxLevelWorld2", &GlobalVariables::maxLevelWorld2);
    b.classField("maxLevelWorld3", &GlobalVariables::maxLevelWorld3);
    b.classField("removeAds", &GlobalVariables::removeAds);
    b.classField("doubleCoins", &GlobalVariables::doubleCoins);
    b.classField("numberOfStart", &GlobalVariables::numberOfStart);
    b.classField("instance", &GlobalVariables::instance_);

    b.field("world1Stars", &GlobalVariables::world1Stars);
    b.field("world2Stars", &GlobalVariables::world2Stars);
    b.field("world3Stars", &GlobalVariables::world3Stars);
    b.field("allLevels", &GlobalVariables::allLevels);
    b.field("appID", &GlobalVariables::appID);
}

GlobalVariables* GlobalVariables::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<GlobalVariables>());
    return instance_.get();
}

std::vector<std::string>* GlobalVariables::starsOfWorld(int worldNumber) {
    switch (worldNumber) {
        case 1: return &world1Stars;
        case 2: return &world2Stars;
        case 0: return &world3Stars;
        default: return nullptr;
    }
}

// Done on waking rather than at the first frame so that every other component's Start already finds
// the object by its name and through Instance(). Loading the progress from the preference store
// belongs to the progress persistence and follows this registration.
void GlobalVariables::Awake() {
    instance_.reset(this);
    gameObject().setName("GlobalVariables");
    engine().DontDestroyOnLoad(gameObject());
}

}  // namespace gh
