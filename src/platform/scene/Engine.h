#pragma once
// Engine: the frame loop and the scene world. One engine exists per process (tests make a fresh one
// per case); game code reaches it through engine().
//
// Order of one frame (runFrame):
//   1. a scene load asked for in an earlier frame replaces the current scene;
//   2. game time advances by dt × timeScale; the local clock follows when it is set;
//   3. input: key edges for this frame, pointer presses and releases (clicks);
//   4. Start of components that have not started; 5. Update;
//   6. delayed calls that are due; 7. sequences (waits for seconds, frames, conditions);
//   8. LateUpdate (animators, canvas fitting); 9. drawing (by the back end, when asked);
//   10. end-of-frame sequences; 11. destroyed objects are freed.
//
// Object lifetime (this holds for every pointer the scene-graph headers hand out): a raw
// GameObject* or Component* from a lookup (Find, GetComponent, child, Instantiate, ...) is valid
// until that object is destroyed or its scene unloads, and both can happen in any later frame or
// inside any call that runs game code. Use such a pointer at once. To keep an object across frames
// or across calls that may destroy it, hold a Ref<T> (platform/core/Ref.h), which reads as null once
// the object is gone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/scene/Value.h"

namespace gh {

class Input;
class Device;
class AudioMixer;
class PictureLibrary;
class Prefabs;

namespace detail {
// Called by the scene tree whenever something changes that decides which components a frame runs:
// an object activated, deactivated, moved, added or destroyed, a component added, enabled or
// disabled, a root added, moved or taken. The engine keeps its frame lists until then.
void noteSceneChange() noexcept;
}  // namespace detail

struct EngineConfig {
    std::filesystem::path dataDir;            // data/: scenes/, prefabs/, anim/, Resources/, art/, sounds/
    std::filesystem::path resourcesOverlay;   // optional folder laid over data/Resources
    std::filesystem::path userDir;            // preference store
    std::filesystem::path cacheDir;           // caches that can be drawn again (empty: userDir/cache)
    std::filesystem::path packDir;            // picture packs (PictureLibrary::openPacks); empty: none
    int screenWidth = 1920, screenHeight = 1080;  // pixels
    static EngineConfig defaults();           // data from GH_DATA_DIR or the build's data folder
};

class Engine {
public:
    explicit Engine(EngineConfig config = EngineConfig::defaults());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static bool exists();
    const EngineConfig& config() const { return config_; }

    // --- time (seconds of game time) ---
    double time() const { return time_; }
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    std::uint64_t frameCount() const { return frame_; }
    float timeScale = 1.f;
    FramePhase phase() const { return phase_; }

    // Runs one frame of `dt` real seconds. `drawHook`, when set, is called at the drawing step.
    void runFrame(float dt);
    void setDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }
    // Called after key edges each frame to dispatch pointer events (the UI event system).
    void setPointerHandler(std::function<void()> handler) { pointerHandler_ = std::move(handler); }

    // --- scenes ---
    // Replaces the current scene at the start of the next frame.
    void LoadScene(std::string name);
    // Loads at once (start-up, tests). False when the scene file is missing or broken (logged).
    bool loadSceneNow(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    std::string currentSceneName() const;
    // Returns the current scene, null before the first scene is loaded.
    Scene* currentScene() const { return current_.get(); }
    Scene& persistentScene() const { return *persistent_; }
    // Installs a scene built in code (tests); replaces the current one at once.
    Scene& replaceScene(std::unique_ptr<Scene> scene);
    void DontDestroyOnLoad(GameObject& obj);
    int addSceneLoadedHandler(std::function<void(const std::string& sceneName)> handler);
    void removeSceneLoadedHandler(int id);

    // --- finding ---
    // Global find by name or slash path: active objects only, current scene then survivors.
    // `caller` non-empty: a miss is logged as a scene fault naming the caller.
    // Returns the object, null when no active object has that name or path.
    GameObject* Find(std::string_view nameOrPath, std::string_view caller = {}) const;
    // Path below an object: inactive objects too; "#N" selects child N. Empty path = `from`.
    // Returns the object, null when nothing is at that path.
    GameObject* FindBelow(const GameObject& from, std::string_view path, std::string_view caller = {}) const;
    // Path from the scene roots, inactive objects included ("Canvas/PopUps/#2"). Returns the object,
    // null when nothing is at that path.
    GameObject* FindPath(std::string_view path, std::string_view caller = {}) const;
    // Returns the first component of type T on a live object of the loaded scenes (active ones only
    // unless includeInactive), null when there is none.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    void forEachRoot(const std::function<void(GameObject&)>& fn) const;

    // --- objects ---
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Clones an object tree with its components and their bound fields; references inside the
    // copied tree point to the copies. The clone is placed under `parent` (or the current scene).
    // Returns the clone's root, never null (a field that does not copy is logged and left default).
    GameObject* Instantiate(const GameObject& original, GameObject* parent);
    // Builds a prefab from data/prefabs/NAME.xml under `parent`. Returns its root, null (logged) when
    // the prefab is missing or its data is wrong.
    GameObject* InstantiatePrefab(std::string_view prefabName, GameObject* parent);
    // Marks the object for destruction; it stops at once and is freed at the end of the frame.
    void Destroy(GameObject* obj, double delaySeconds = 0);

    // --- notifications and messages ---
    void applicationPause(bool paused);
    // The window lost (false) or regained (true) the keyboard focus while on screen.
    void applicationFocus(bool focused);
    void applicationQuit();
    bool paused() const { return appPaused_; }
    // A platform message to a scene object by name: runs the operation on every component of that
    // object that has it. False (and logged) when the object or the operation is missing.
    bool sendMessage(std::string_view objectName, std::string_view method, const Value& arg);
    // Calls `op` on every component of `obj` that has it (animation events). False when none has it.
    bool callOnObject(GameObject& obj, std::string_view op, const Value& arg);

    // --- services ---
    Input& input() const { return *input_; }
    Device& device() const { return *device_; }
    // Replaces the device (a back end's own, e.g. one that opens addresses in the desktop's
    // browser). The screen size, sleep time-out and app identifier carry over.
    void setDevice(std::unique_ptr<Device> device);
    AudioMixer& mixer() const { return *mixer_; }
    PictureLibrary& pictures() const { return *pictures_; }
    Prefabs& prefabs() const { return *prefabs_; }
    std::filesystem::path dataPath(std::string_view relative) const;
    // Reads a resource text (e.g. "Levels/Levels" → Resources/Levels/Levels.xml or .txt); the
    // overlay folder wins; an empty file in the overlay means "missing".
    std::optional<std::string> resourceText(std::string_view name) const;
    std::optional<std::filesystem::path> resourceFile(std::string_view name, std::string_view ext) const;

    // Logs a scene fault: "Scene fault: <caller>: <what>".
    void sceneFault(std::string_view caller, std::string_view what) const;

    // Every object in the current and persistent scenes (active or not), depth first.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

private:
    friend class GameObject;
    friend class Component;

    void doPendingLoad();
    void unloadCurrent();
    void activateScene(Scene& scene);
    void startPending();
    void collectLive(std::vector<Ref<Component>>& out) const;
    template <class Add>
    void visitLive(Add add) const;
    template <class Add>
    void visitAll(Add add) const;
    // The frame's lists, rebuilt only when the tree changed since they were made.
    void refreshLive();
    void refreshAll();
    // True while nothing changed since the live list was made: every entry is then known active
    // and enabled, and the walk up each object's parents can be skipped.
    bool liveIsFresh() const { return liveVersion_ == structureVersion_; }
    bool allIsFresh() const { return allVersion_ == structureVersion_; }
    // A component of a frame list. While the list is fresh nothing was destroyed since it was made,
    // so the plain pointer is good; after a change the watch says whether the component still lives.
    struct FrameEntry {
        Component* raw;
        Ref<Component> ref;
        Component* get(bool fresh) const { return fresh ? raw : ref.get(); }
    };
    // One Update or LateUpdate pass over `list`, then, while the list is fresh, leaves out the
    // components that proved to have no such hook.
    template <class Run, class Wants>
    void runPass(std::vector<FrameEntry>& list, Run run, Wants wants);
    void freeDestroyed();
    void fireSceneLoaded();
    // Returns tree's root once placed under parent (or the current scene); never null.
    GameObject* placeNew(std::unique_ptr<GameObject> tree, GameObject* parent);

    EngineConfig config_;
    double time_ = 0;
    float delta_ = 0, unscaledDelta_ = 0;
    std::uint64_t frame_ = 0;
    FramePhase phase_ = FramePhase::Sequences;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingScene_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneLoaded_;
    int nextHandlerId_ = 1;
    std::vector<std::pair<Ref<GameObject>, double>> delayedDestroy_;
    std::vector<GameObject*> destroyQueue_;
    std::function<void()> drawHook_;
    std::function<void()> pointerHandler_;
    bool appPaused_ = false;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<PictureLibrary> pictures_;
    std::unique_ptr<Prefabs> prefabs_;

    friend void detail::noteSceneChange() noexcept;
    std::uint64_t structureVersion_ = 1;
    std::vector<FrameEntry> live_;   // active and enabled components, tree order
    std::uint64_t liveVersion_ = 0;
    // The live components whose type may override Update / LateUpdate, tree order: those found
    // running the base hook are dropped after the pass.
    std::vector<FrameEntry> update_;
    std::vector<FrameEntry> lateUpdate_;
    std::vector<FrameEntry> all_;    // every component of an object not destroyed, tree order
    std::uint64_t allVersion_ = 0;
    std::uint64_t startsDoneVersion_ = 0;  // the tree as it was when no live component wanted Start
    bool inFrame_ = false;
};

// The running engine (asserts one exists).
Engine& engine();

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (found || o.destroyed()) return;
        if (!includeInactive && !o.activeInHierarchy()) return;
        if (auto* c = o.GetComponent<T>()) found = c;
    });
    return found;
}

}  // namespace gh
