/*
 * Owns the scenes and services and drives them one frame at a time. runFrame fixes the order: a
 * requested scene load, time, input, Starts, Updates, delayed calls, sequences, LateUpdates,
 * drawing, end-of-frame sequences, and last the freeing of destroyed objects. The passes walk
 * cached component lists that are rebuilt only when structureVersion_ has moved, so changes to the
 * tree must be reported through noteSceneChange. New trees, whether loaded, built from a prefab or
 * cloned, are attached first and then woken, all Awakes before all OnEnables. Destroying marks an
 * object at once and leaves its memory to the end of the frame.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/audio/Audio.h"
#include "platform/scene/Binder.h"
#include "platform/core/Clock.h"
#include "platform/scene/Component.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/scene/SceneLoader.h"
#include "platform/storage/PreferenceStore.h"

namespace gh {

namespace {
// The one running engine, set by the constructor and cleared by the destructor; engine() and the
// sequence clock read it.
Engine* g_engine = nullptr;

// Empty segments are dropped, so "/A//B/" gives A and B. The pieces are views into path, whose
// text must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        size_t s = path.find('/');
        std::string_view seg = path.substr(0, s);
        if (!seg.empty()) out.push_back(seg);
        if (s == std::string_view::npos) break;
        path.remove_prefix(s + 1);
    }
    return out;
}

// "#N" → N, otherwise -1.
int indexSegment(std::string_view seg) {
    if (seg.size() < 2 || seg[0] != '#') return -1;
    int v = 0;
    for (char c : seg.substr(1)) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        // Checked after every digit, so the next multiplication by ten still fits an int.
        // "#1000001" gives -1 and is then treated as a name.
        if (v > 1000000) return -1;
    }
    return v;
}

// A "#N" segment picks a child by index; any other text picks the first child of that name that is
// not destroyed.
GameObject* stepInto(const GameObject& o, std::string_view seg, bool activeOnly) {
    int idx = indexSegment(seg);
    GameObject* c = nullptr;
    if (idx >= 0) {
        c = o.childAtOrNull(idx);
    } else {
        for (const auto& ch : o.children()) {
            if (ch->destroyed() || ch->name() != seg) continue;
            // Passing over an inactive child here lets a later active one of the same name be
            // found.
            if (activeOnly && !ch->activeSelf()) continue;
            c = ch.get();
            break;
        }
    }
    // Matters for the index branch, which has not yet checked the child; the name branch has.
    if (c && (c->destroyed() || (activeOnly && !c->activeSelf()))) return nullptr;
    return c;
}

// With no segments left from start on, the result is the starting object itself.
GameObject* walk(const GameObject& from, const std::vector<std::string_view>& segs, size_t start, bool activeOnly) {
    const GameObject* cur = &from;
    for (size_t i = start; i < segs.size(); ++i) {
        cur = stepInto(*cur, segs[i], activeOnly);
        if (!cur) return nullptr;
    }
    return const_cast<GameObject*>(cur);
}

// Depth first, parent before children. An inactive object hides its whole subtree, even children
// that are active themselves.
GameObject* findByNameActive(GameObject& o, std::string_view name) {
    if (o.destroyed() || !o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (const auto& c : o.children())
        if (auto* f = findByNameActive(*c, name)) return f;
    return nullptr;
}

void forEachIn(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    // Index loop: fn may add children.
    for (size_t i = 0; i < o.children().size(); ++i) forEachIn(*o.children()[i], fn);
}
}  // namespace

namespace detail {
// These three answer without an engine too, so sequences can be stepped alone: time 0, frame 0 and
// the normal phase.
double sequenceNow() { return g_engine ? g_engine->time() : 0.0; }
std::uint64_t sequenceFrame() { return g_engine ? g_engine->frameCount() : 0; }
FramePhase sequencePhase() { return g_engine ? g_engine->phase() : FramePhase::Sequences; }
}  // namespace detail

EngineConfig EngineConfig::defaults() {
    EngineConfig c;
    // A variable that is set but empty counts as unset, for the user directory below as well.
    if (const char* d = std::getenv("GH_DATA_DIR"); d && *d) c.dataDir = d;
    else c.dataDir = GH_DEFAULT_DATA_DIR;
    if (const char* h = std::getenv("XDG_DATA_HOME"); h && *h) c.userDir = std::filesystem::path(h) / "griddlehouse";
    else if (const char* home = std::getenv("HOME"); home && *home)
        c.userDir = std::filesystem::path(home) / ".local/share/griddlehouse";
    else c.userDir = "griddlehouse-data";
    return c;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    assert(!g_engine && "only one Engine may exist at a time");
    // Published before the members are built, so engine() already answers while they are
    // constructed; those made further down are still null then.
    g_engine = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    current_ = std::make_unique<Scene>("");
    input_ = std::make_unique<Input>();
    device_ = std::make_unique<Device>();
    device_->setScreenSize(config_.screenWidth, config_.screenHeight);
    mixer_ = std::make_unique<AudioMixer>();
    pictures_ = std::make_unique<PictureLibrary>();
    // An empty cacheDir means a cache folder inside the user directory.
    std::filesystem::path cache = config_.cacheDir.empty() ? config_.userDir / "cache" : config_.cacheDir;
    pictures_->open(config_.dataDir / "art", cache / "pictures");
    if (!config_.packDir.empty()) pictures_->openPacks(config_.packDir);
    prefabs_ = std::make_unique<Prefabs>(config_.dataDir / "prefabs");
}

Engine::~Engine() {
    // Both scenes are torn down while g_engine is still set, so hooks that run on the way out can
    // call engine().
    unloadCurrent();
    for (auto& r : persistent_->roots()) r->markDestroyed();
    current_.reset();
    persistent_.reset();
    g_engine = nullptr;
}

bool Engine::exists() { return g_engine != nullptr; }

void detail::noteSceneChange() noexcept {
    // Moving the version makes the cached component lists and the finished Start pass count as out
    // of date. Without an engine there is nothing to refresh.
    if (g_engine) ++g_engine->structureVersion_;
}

void Engine::setDevice(std::unique_ptr<Device> device) {
    assert(device && "setDevice: a device is required");
    // The settings made on the old device carry over, so it must still be alive here and is
    // replaced only afterwards.
    device->setScreenSize(device_->screenWidth(), device_->screenHeight());
    device->setSleepTimeout(device_->sleepTimeout());
    device->setAppIdentifier(device_->appIdentifier());
    device_ = std::move(device);
}

Engine& engine() {
    // A precondition checked only where asserts are compiled in; code that may run without an
    // engine asks Engine::exists() first.
    assert(g_engine && "no Engine is running");
    return *g_engine;
}

std::filesystem::path Engine::dataPath(std::string_view relative) const { return config_.dataDir / relative; }

std::optional<std::filesystem::path> Engine::resourceFile(std::string_view name, std::string_view ext) const {
    // The extension is appended as given, so callers pass its dot: "levels" and ".xml" make
    // "levels.xml".
    std::string rel = std::string(name) + std::string(ext);
    if (!config_.resourcesOverlay.empty()) {
        auto p = config_.resourcesOverlay / rel;
        std::error_code ec;
        // With the error code form a path that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(p, ec)) {
            // An empty file in the overlay stands for a resource that is missing.
            if (std::filesystem::file_size(p, ec) == 0) return std::nullopt;
            return p;
        }
    }
    auto p = config_.dataDir / "Resources" / rel;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

std::optional<std::string> Engine::resourceText(std::string_view name) const {
    // Tried in this order, the bare name last. An empty overlay file hides only its own extension,
    // so a hidden .xml still lets a .txt be found.
    for (std::string_view ext : {".xml", ".txt", ""}) {
        if (auto p = resourceFile(name, ext)) {
            if (std::filesystem::is_directory(*p)) continue;
            std::ifstream in(*p, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            return s.str();
        }
    }
    return std::nullopt;
}

// ---- frame ----

void Engine::runFrame(float dt) {
    assert(!inFrame_ && "runFrame: called from inside a frame");
    inFrame_ = true;
    // Before the frame count and time advance, so the hooks of the new scene still see the
    // previous frame's time. A LoadScene made during a frame therefore takes effect at the start
    // of the next one.
    doPendingLoad();
    ++frame_;
    unscaledDelta_ = dt;
    // With dt 0.02 and timeScale 0.5, game time moves by 0.01 while the unscaled delta stays 0.02.
    // Delayed calls and delayed destruction follow the scaled time.
    delta_ = dt * timeScale;
    time_ += delta_;
    clock().tickGameTime(delta_);
    phase_ = FramePhase::Sequences;

    input_->beginFrame();
    if (pointerHandler_) pointerHandler_();
    // Ahead of the Update pass, which skips any component that has not started.
    startPending();

    // The lists are snapshots: what a component adds, enables or activates during a step runs
    // from the next snapshot on, exactly as if the list had been built afresh there.
    refreshLive();
    runPass(update_, [](Component& c) { c.runUpdate(); }, [](const Component& c) { return c.wantsUpdate(); });

    // Delayed calls run whatever the object's activity; they end with the object.
    refreshAll();
    // Freshness is asked again for each entry, because the call before it may have changed the
    // tree.
    for (const auto& e : all_)
        if (Component* c = e.get(allIsFresh()); c && !c->invokes_.empty()) c->stepInvokes(time_);
    for (const auto& e : all_)
        if (Component* c = e.get(allIsFresh()); c && c->runningSequenceCount() > 0) c->stepSequences();

    // The updates, delayed calls and sequences above may have changed the tree; when they have
    // not, this costs one comparison.
    refreshLive();
    runPass(lateUpdate_, [](Component& c) { c.runLateUpdate(); },
            [](const Component& c) { return c.wantsLateUpdate(); });

    if (drawHook_) drawHook_();

    // Tells the sequences that this second round comes after drawing, so a wait can tell it from
    // the first.
    phase_ = FramePhase::EndOfFrame;
    // The list made before the delayed calls, as ever: what was added since waits for next frame.
    for (const auto& e : all_)
        if (Component* c = e.get(allIsFresh()); c && c->runningSequenceCount() > 0) c->stepSequences();
    phase_ = FramePhase::Sequences;

    // Left until every pass is over, so objects destroyed during the frame keep their memory while
    // the passes may still touch them.
    freeDestroyed();
    inFrame_ = false;
    // Progress written during the frame (coins, stars, flags) reaches the disk once, before the
    // next frame begins.
    prefs().saveIfRequested();
}

void Engine::startPending() {
    // A component comes to want its Start only by waking, and it wakes only through a change that
    // the tree reports; after a pass over an unchanged tree every live component has started.
    if (startsDoneVersion_ == structureVersion_) return;
    // Components made live by a Start wait for the next frame's pass (the list is a snapshot).
    refreshLive();
    // Taken before the first Start. If one of them changes the tree, the version moves from, say,
    // 7 to 8, the pass is not recorded as done, and the next frame makes another one.
    const std::uint64_t version = structureVersion_;
    for (const auto& e : live_)
        if (Component* c = e.get(liveIsFresh()); c && c->wantsStart() && (liveIsFresh() || c->isActiveAndEnabled()))
            c->runStart();
    if (structureVersion_ == version) startsDoneVersion_ = version;
}

template <class Add>
void Engine::visitLive(Add add) const {
    // A lambda cannot name itself, so it receives itself as a parameter in order to recurse.
    auto visit = [&](auto& self, GameObject& o) -> void {
        // Leaving here drops the whole subtree, since nothing below an inactive object is active
        // in the hierarchy.
        if (o.destroyed() || !o.activeSelf()) return;
        for (auto& c : o.components())
            if (c->enabled()) add(c.get());
        for (size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i]);
    };
    // The current scene comes before the persistent one, which also sets the order in which
    // components update.
    for (auto* s : {current_.get(), persistent_.get()})
        if (s)
            for (size_t i = 0; i < s->roots().size(); ++i) visit(visit, *s->roots()[i]);
}

template <class Add>
void Engine::visitAll(Add add) const {
    // Unlike visitLive this takes inactive objects and disabled components too, because their
    // delayed calls must go on.
    auto visit = [&](auto& self, GameObject& o) -> void {
        if (!o.destroyed())
            for (auto& c : o.components()) add(c.get());
        for (size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i]);
    };
    for (auto* s : {current_.get(), persistent_.get()})
        if (s)
            for (size_t i = 0; i < s->roots().size(); ++i) visit(visit, *s->roots()[i]);
}

void Engine::refreshLive() {
    // The version is the only sign of change looked at: a change to the tree that is not reported
    // leaves these lists as they were.
    if (liveVersion_ == structureVersion_) return;
    live_.clear();
    update_.clear();
    lateUpdate_.clear();
    visitLive([&](Component* c) {
        FrameEntry e{c, Ref<Component>(c)};
        // A component starts out wanting both hooks, and stops once the empty base version has run
        // for it, so a rebuilt list leaves it out.
        if (c->wantsUpdate()) update_.push_back(e);
        if (c->wantsLateUpdate()) lateUpdate_.push_back(e);
        // Moved last, because the two lists above take copies of the entry.
        live_.push_back(std::move(e));
    });
    liveVersion_ = structureVersion_;
}

template <class Run, class Wants>
void Engine::runPass(std::vector<FrameEntry>& list, Run run, Wants wants) {
    bool dropSome = false;
    // Index loop over a size taken first: the list is the snapshot made before the pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const bool fresh = liveIsFresh();
        Component* c = list[i].get(fresh);
        // While the tree is unchanged since the list was built, each entry is still active and
        // enabled, so that walk up the parents is skipped. After a change it is checked for each
        // entry.
        if (!c || c->state() != Component::State::Started || !(fresh || c->isActiveAndEnabled())) continue;
        run(*c);
        // A type without its own Update costs one call of the base hook and is then dropped from
        // the list below.
        if (!wants(*c)) dropSome = true;
    }
    // A changed tree rebuilds the list before the next pass anyway (and its plain pointers may be stale).
    if (dropSome && liveIsFresh())
        list.erase(std::remove_if(list.begin(), list.end(), [&](const FrameEntry& e) { return !wants(*e.raw); }),
                   list.end());
}

void Engine::refreshAll() {
    if (allVersion_ == structureVersion_) return;
    all_.clear();
    visitAll([&](Component* c) { all_.push_back(FrameEntry{c, Ref<Component>(c)}); });
    allVersion_ = structureVersion_;
}

void Engine::collectLive(std::vector<Ref<Component>>& out) const {
    // A list of its own for the notifications, which can arrive outside a frame when the cached
    // lists may be out of date.
    visitLive([&](Component* c) { out.emplace_back(c); });
}

void Engine::freeDestroyed() {
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        // The target went away before its delay ran out, so only the entry is left to drop.
        if (!it->first) {
            it = delayedDestroy_.erase(it);
        } else if (it->second <= time_ + 1e-6) {
            GameObject* o = it->first.get();
            it = delayedDestroy_.erase(it);
            // Without a delay this marks the object and queues it, so the part below frees it in
            // the same call.
            Destroy(o);
        } else {
            ++it;
        }
    }
    if (destroyQueue_.empty()) return;
    std::vector<GameObject*> queue;
    // Swapped out first, so anything queued while objects are being freed waits for the next call.
    queue.swap(destroyQueue_);
    for (GameObject* o : queue) {
        // A parent destroyed in the same frame already freed this one.
        bool ownedByDestroyedAncestor = false;
        for (GameObject* p = o->parent(); p; p = p->parent())
            if (std::find(queue.begin(), queue.end(), p) != queue.end()) ownedByDestroyedAncestor = true;
        if (ownedByDestroyedAncestor) continue;
        if (GameObject* p = o->parent()) {
            auto& v = p->children_;
            // The parent holds the owning pointer, so erasing it deletes the object with its whole
            // subtree.
            v.erase(std::remove_if(v.begin(), v.end(), [o](const auto& c) { return c.get() == o; }), v.end());
            detail::noteSceneChange();
        } else if (o->scene()) {
            // A root is owned by its scene instead; taking it out hands the ownership over, and
            // the reset frees it.
            o->scene()->takeRoot(*o).reset();
        }
    }
}

// ---- scenes ----

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::doPendingLoad() {
    if (pendingScene_.empty()) return;
    // Cleared before loading, so a LoadScene called from a hook of the new scene is kept for the
    // next frame. Of several requests made in one frame only the last name remains.
    std::string name = std::exchange(pendingScene_, {});
    loadSceneNow(name);
}

// The new scene is built completely before the old one is touched, so a missing or faulty file
// leaves the current scene running.
bool Engine::loadSceneNow(const std::string& name) {
    auto file = config_.dataDir / "scenes" / (name + ".xml");
    SceneLoadError err;
    std::unique_ptr<Scene> scene;
    // A name no file can have (too long for the file system, say) is an unknown scene like any other.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        logger().error("Scene '" + name + "' couldn't be loaded: no file " + file.string());
        return false;
    }
    scene = loadSceneFile(file, *prefabs_, err);
    if (!scene) {
        logger().error("Scene '" + name + "' couldn't be loaded: " + err.text());
        return false;
    }
    replaceScene(std::move(scene));
    return true;
}

Scene& Engine::replaceScene(std::unique_ptr<Scene> scene) {
    // The old scene is gone before any component of the new one wakes, and the handlers hear of
    // the load only after its Awake and OnEnable hooks have run.
    unloadCurrent();
    current_ = std::move(scene);
    detail::noteSceneChange();
    activateScene(*current_);
    fireSceneLoaded();
    return *current_;
}

void Engine::unloadCurrent() {
    if (!current_) return;
    for (size_t i = 0; i < current_->roots().size(); ++i) current_->roots()[i]->markDestroyed();
    // Objects of this scene still waiting to be freed die with it below; left in the queue, their
    // pointers would dangle at the next freeDestroyed.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* o) { return o->scene() == current_.get(); }),
                        destroyQueue_.end());
    current_.reset();
    detail::noteSceneChange();
}

void Engine::activateScene(Scene& scene) {
    // References and not plain pointers, because an Awake may destroy components that come later
    // in the list.
    std::vector<Ref<Component>> comps;
    for (size_t i = 0; i < scene.roots().size(); ++i)
        forEachIn(*scene.roots()[i], [&](GameObject& o) {
            for (auto& c : o.components()) comps.emplace_back(c.get());
        });
    // All Awakes of the scene, then all OnEnables, so that Awake may prepare what OnEnable reads.
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy()) c->runAwake();
    // Activity is asked again, since an Awake may have switched objects or components off. One
    // that was already enabled on the way is skipped by runEnable's own flag.
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy() && c->enabled()) c->runEnable();
}

void Engine::fireSceneLoaded() {
    std::string name = currentSceneName();
    // Copied, because a handler may add or remove handlers while the loop runs. One removed by an
    // earlier handler is still called this time.
    auto handlers = sceneLoaded_;
    for (auto& [id, h] : handlers) h(name);
}

std::string Engine::currentSceneName() const { return current_ ? current_->name() : std::string(); }

void Engine::DontDestroyOnLoad(GameObject& obj) {
    // Only whole trees move: passing a button deep inside a panel keeps the topmost parent and
    // everything under it.
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    if (root->scene() == persistent_.get()) return;
    Scene* from = root->scene();
    if (!from) return;
    auto owned = from->takeRoot(*root);
    if (owned) persistent_->addRoot(std::move(owned));
}

int Engine::addSceneLoadedHandler(std::function<void(const std::string&)> handler) {
    // Ids count up and are not handed out again, so an old id cannot remove a newer handler.
    int id = nextHandlerId_++;
    sceneLoaded_.emplace_back(id, std::move(handler));
    return id;
}

void Engine::removeSceneLoadedHandler(int id) {
    sceneLoaded_.erase(std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(), [id](const auto& p) { return p.first == id; }),
                       sceneLoaded_.end());
}

// ---- finding ----

void Engine::forEachRoot(const std::function<void(GameObject&)>& fn) const {
    for (auto* s : {current_.get(), persistent_.get()})
        if (s)
            for (size_t i = 0; i < s->roots().size(); ++i) fn(*s->roots()[i]);
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (auto* s : {current_.get(), persistent_.get()})
        if (s)
            for (size_t i = 0; i < s->roots().size(); ++i) forEachIn(*s->roots()[i], fn);
}

// Sees active objects only and gives null for an empty name. A miss is logged only when a caller
// is named, so optional lookups can stay silent.
GameObject* Engine::Find(std::string_view nameOrPath, std::string_view caller) const {
    GameObject* found = nullptr;
    auto segs = splitPath(nameOrPath);
    if (segs.empty()) {
    } else if (nameOrPath.find('/') == std::string_view::npos) {
        for (auto* s : {current_.get(), persistent_.get()}) {
            if (!s || found) continue;
            for (size_t i = 0; i < s->roots().size() && !found; ++i) found = findByNameActive(*s->roots()[i], nameOrPath);
        }
    } else {
        // A path: first segment is a root (or, as engines commonly allow, any active object with
        // that name), the rest walks down through active children.
        bool fromRoot = nameOrPath.front() == '/';
        for (auto* s : {current_.get(), persistent_.get()}) {
            if (!s || found) continue;
            for (size_t i = 0; i < s->roots().size() && !found; ++i) {
                GameObject& r = *s->roots()[i];
                if (r.destroyed() || !r.activeSelf()) continue;
                if (r.name() == segs[0]) found = walk(r, segs, 1, true);
                if (!found && !fromRoot) {
                    forEachIn(r, [&](GameObject& o) {
                        // forEachIn cannot be stopped, so the callback does nothing more once
                        // something is found. The root is skipped because it was tried above, and
                        // a namesake without the rest of the path lets the search go on.
                        if (found || &o == &r || o.name() != segs[0] || !o.activeInHierarchy()) return;
                        found = walk(o, segs, 1, true);
                    });
                }
            }
        }
    }
    if (!found && !caller.empty()) sceneFault(caller, "'" + std::string(nameOrPath) + "' not found (active objects)");
    return found;
}

// Inactive objects are found as well, unlike with Find. An empty path gives the starting object
// itself.
GameObject* Engine::FindBelow(const GameObject& from, std::string_view path, std::string_view caller) const {
    auto segs = splitPath(path);
    GameObject* found = walk(from, segs, 0, false);
    if (!found && !caller.empty())
        sceneFault(caller, "'" + std::string(path) + "' not found below '" + from.path() + "'");
    return found;
}

GameObject* Engine::FindPath(std::string_view path, std::string_view caller) const {
    auto segs = splitPath(path);
    GameObject* found = nullptr;
    if (!segs.empty()) {
        // The first segment may be an index among the roots: "#2/Panel" is Panel under the third
        // root of the current scene, and the persistent scene is tried if that fails.
        int idx = indexSegment(segs[0]);
        for (auto* s : {current_.get(), persistent_.get()}) {
            if (!s || found) continue;
            GameObject* root = nullptr;
            if (idx >= 0) {
                if (idx < static_cast<int>(s->roots().size())) root = s->roots()[static_cast<size_t>(idx)].get();
            } else {
                root = s->rootNamed(segs[0], false);
            }
            if (root) found = walk(*root, segs, 1, false);
        }
    }
    if (!found && !caller.empty()) sceneFault(caller, "'" + std::string(path) + "' not found");
    return found;
}

void Engine::sceneFault(std::string_view caller, std::string_view what) const {
    logger().error("Scene fault: " + std::string(caller) + ": " + std::string(what));
}

// ---- objects ----

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        // Linked and given the parent's scene before the parent takes ownership; raw stays usable
        // because only the owning pointer moves. No hooks run, as the new object has no components
        // yet.
        raw->parent_ = parent;
        raw->setSceneRecursive(parent->scene());
        parent->children_.push_back(std::move(obj));
    } else {
        current_->addRoot(std::move(obj));
    }
    return *raw;
}

// Null and already destroyed objects are ignored, so repeated calls queue an object once. A delay
// counts in game time: 1.5 seconds asked at 4.0 falls due at 5.5, and a paused time scale holds it
// back.
void Engine::Destroy(GameObject* obj, double delaySeconds) {
    if (!obj || obj->destroyed()) return;
    if (delaySeconds > 0) {
        delayedDestroy_.emplace_back(Ref<GameObject>(obj), time_ + delaySeconds);
        return;
    }
    obj->markDestroyed();
    destroyQueue_.push_back(obj);
}

// Returns null, with the reason logged, when the prefab cannot be built; nothing has been attached
// to the scene then.
GameObject* Engine::InstantiatePrefab(std::string_view prefabName, GameObject* parent) {
    SceneLoadError err;
    std::unique_ptr<GameObject> tree = prefabs_->build(prefabName, err);
    if (!tree) {
        logger().error("Prefab '" + std::string(prefabName) + "' couldn't be built: " + err.text());
        return nullptr;
    }
    return placeNew(std::move(tree), parent);
}

// Attaches the tree before waking it, so the hooks already see its parent and scene. Under an
// inactive parent no hook runs now; they wait until the object is activated.
GameObject* Engine::placeNew(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* raw = tree.get();
    if (parent) {
        raw->parent_ = parent;
        raw->setSceneRecursive(parent->scene());
        parent->children_.push_back(std::move(tree));
    } else {
        current_->addRoot(std::move(tree));
    }
    // Collected up front because the hooks may add or destroy objects in the tree; components they
    // add are not part of this round.
    std::vector<Ref<Component>> comps;
    forEachIn(*raw, [&](GameObject& o) {
        for (auto& c : o.components()) comps.emplace_back(c.get());
    });
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy()) c->runAwake();
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy() && c->enabled()) c->runEnable();
    return raw;
}

namespace {
// Copies a tree's structure; `map` records original → copy for remapping references.
std::unique_ptr<GameObject> cloneStructure(const GameObject& src, std::vector<std::pair<const GameObject*, GameObject*>>& map,
                                           std::vector<std::pair<const Component*, Component*>>& comps) {
    auto copy = std::make_unique<GameObject>(src.name());
    copy->SetActive(src.activeSelf());
    copy->localScale = src.localScale;
    copy->rotation = src.rotation;
    copy->z = src.z;
    copy->rect = src.rect;
    map.emplace_back(&src, copy.get());
    for (const auto& c : src.components()) {
        Component* nc = copy->addComponent(c->type());
        // The copy is in no scene yet, so this only stores the flag; the hooks wait for placeNew.
        nc->setEnabled(c->enabled());
        comps.emplace_back(c.get(), nc);
    }
    for (const auto& ch : src.children()) {
        // A destroyed child gets no copy and so no entry in map.
        if (ch->destroyed()) continue;
        auto cc = cloneStructure(*ch, map, comps);
        cc->setParentForBuild(copy.get());
        copy->adoptChildForBuild(std::move(cc));
    }
    return copy;
}

// References inside the copied tree move to the copies, and those pointing outside stay: a
// button's link to its own label becomes the new label, while a link to a shared manager is kept.
// Lists and maps are rebuilt element by element to reach nested references.
Value remap(const Value& v, const std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    if (v.isObject()) {
        for (auto& [from, to] : map)
            if (from == v.asObject()) return Value(ObjectValue{to});
        return v;
    }
    if (v.isList()) {
        ValueList l;
        for (const auto& e : v.asList()) l.push_back(remap(e, map));
        return Value(std::move(l));
    }
    if (v.isMap()) {
        ValueMap m;
        for (const auto& [k, e] : v.asMap()) m.emplace_back(k, remap(e, map));
        return Value(std::move(m));
    }
    return v;
}
}  // namespace

// Works in two rounds: the whole tree is copied first, so that a field can refer to an object that
// comes later in it, and then the fields are set. Only fields bound in describe are carried over;
// other members keep the values from construction.
GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    std::vector<std::pair<const Component*, Component*>> comps;
    auto tree = cloneStructure(original, map, comps);
    FieldContext ctx;
    for (auto& [src, dst] : comps) {
        for (const auto& f : src->type().fields) {
            std::string err;
            // A value that is refused is logged and the remaining fields are still copied.
            if (!f.set(*dst, remap(f.get(*src), map), ctx, err))
                logger().error("Instantiate '" + original.path() + "': field " + src->typeName() + "." + f.name + ": " + err);
        }
    }
    // Placed only now, so Awake and OnEnable of the copy read the copied fields.
    GameObject* placed = placeNew(std::move(tree), parent);
    // The copy keeps the original's place relative to its parent's rectangle.
    return placed;
}

// ---- notifications ----

void Engine::applicationPause(bool paused) {
    // Set before the hooks run, so a component that asks the engine sees the new state.
    appPaused_ = paused;
    std::vector<Ref<Component>> live;
    collectLive(live);
    for (auto& r : live)
        if (Component* c = r.get()) c->runApplicationPause(paused);
}

void Engine::applicationFocus(bool focused) {
    std::vector<Ref<Component>> live;
    collectLive(live);
    for (auto& r : live)
        if (Component* c = r.get()) c->runApplicationFocus(focused);
}

void Engine::applicationQuit() {
    // Listed first because a hook may change the tree. A component that is gone by its turn is
    // skipped, while one merely disabled meanwhile is still told.
    std::vector<Ref<Component>> live;
    collectLive(live);
    for (auto& r : live)
        if (Component* c = r.get()) c->runApplicationQuit();
}

// Calls every component of the object that has the operation, enabled or not. True means a
// receiver exists, even if its argument could not be converted, which call logs itself.
bool Engine::callOnObject(GameObject& obj, std::string_view op, const Value& arg) {
    bool any = false;
    std::vector<Ref<Component>> comps;
    for (auto& c : obj.components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        // Asked first because call would log an error for each component that lacks the operation.
        if (!c || !c->type().findOp(op)) continue;
        any = true;
        c->call(op, arg);
    }
    return any;
}

bool Engine::sendMessage(std::string_view objectName, std::string_view method, const Value& arg) {
    // No caller is passed, so Find stays silent and a miss gives only the message error below.
    // Inactive objects count as missing.
    GameObject* o = Find(objectName);
    if (!o) {
        logger().error("Message '" + std::string(method) + "' to '" + std::string(objectName) + "': no such object");
        return false;
    }
    if (!callOnObject(*o, method, arg)) {
        logger().error("Message '" + std::string(method) + "' to '" + std::string(objectName) + "': no receiver");
        return false;
    }
    return true;
}

}  // namespace gh
