/*
 * Carries the state that driver commands share: references to the engine and the headless backend,
 * plus the few values that last from one command to the next. A command arrives as JSON, its name
 * is looked up in the table from commands(), and the matching member function reads `cmd` and
 * fills `answer` or `error`. The helpers defined here turn scene paths, component type names and
 * text arguments into engine objects. They report a failure by their return value and put the
 * reason in `error`, so a handler can pass both straight on.
 */
#pragma once
// The driver session's state and its command handlers, shared by the files that implement the
// commands (Driver.cpp: time, input and services; DriverSceneCommands.cpp: scenes and objects).
// Private to src/app.
#include "app/Driver.h"

#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriverAdsCommands.h"
#include "app/DriverArgs.h"
#include "app/DriverPromotionCommands.h"
#include "app/DriverBillingCommands.h"
#include "app/JsonValue.h"
#include "gameplay/LevelGenerator.h"
#include "menus/MainScenePaths.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Clock.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"
#include "platform/headless/HeadlessBackend.h"
#include "presentation/AnimEvents.h"

namespace gh {

using json = nlohmann::ordered_json;

// Names listed in an error: "a, b, c", or "none".
inline std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    // The separator goes in front of a name once `out` holds text, so nothing has to be trimmed at
    // the end.
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

struct Driver::Impl {
    using Handler = bool (Impl::*)(const json& cmd, json& answer, std::string& error);

    Impl(Engine& e, HeadlessBackend& b) : engine(e), backend(b) {}

    // Both are references the session does not own, so the engine and the backend must outlive it.
    Engine& engine;
    HeadlessBackend& backend;
    bool quit = false;
    std::size_t urlsSeen = 0;
    // Null until one is set, so test it before use. The navigator can be read but not changed
    // through this pointer.
    const FocusNavigator* focus = nullptr;

    // std::less<> makes the lookup transparent: a name held as a string_view or a literal is found
    // without building a std::string first.
    static const std::map<std::string, Handler, std::less<>>& commands();
    bool cmdAds(const json& cmd, json& answer, std::string& error) { return driverAdsCommand(cmd, answer, error); }
    static std::vector<std::string> commandNames();

    // Returns null in two cases: the text under `key` could not be read from the command, or no
    // object answers to that path. Here the second case writes its own error; for the first, Args
    // is handed `error`. A caller has to test the pointer before using it.
    GameObject* object(const json& cmd, const char* key, std::string& error) const {
        std::string path;
        if (!Args(cmd, error).text(key, path)) return nullptr;
        GameObject* o = Driver::resolve(engine, path);
        if (!o) error = "no object at '" + path + "'";
        return o;
    }
    Component* component(GameObject& obj, const std::string& type, std::string& error) const {
        Component* c = obj.componentByType(type);
        if (!c) {
            // The error lists the types the object does have, so a misspelt name can be put right
            // from the answer alone: "'Menu/Play' has no component 'Buton' (it has: Image,
            // Button)".
            std::vector<std::string> names;
            for (const auto& comp : obj.components()) names.push_back(comp->typeName());
            error = "'" + obj.path() + "' has no component '" + type + "' (it has: " + joinNames(names) + ")";
        }
        return c;
    }
    FieldContext fieldContext() const {
        FieldContext ctx;
        // The lambda keeps `this`, so the context must not be used after the session is gone.
        // Paths inside field values go through the same Driver::resolve as the paths of commands.
        ctx.resolveObject = [this](std::string_view p) { return Driver::resolve(engine, p); };
        return ctx;
    }
    // A text argument naming an object becomes the object for operations that take one.
    bool objectArgument(const Value& in, Value& out, std::string& error) const {
        // Values that are not text, and the empty text, pass through unchanged with no lookup and
        // count as success.
        if (!in.isString() || in.asString().empty()) {
            out = in;
            return true;
        }
        // From here the text has to name an object. When it does not, `out` is left as it was and
        // the result is false, so the caller must not use `out` then.
        GameObject* o = Driver::resolve(engine, in.asString());
        if (!o) {
            error = "argument: no object at '" + in.asString() + "'";
            return false;
        }
        out = Value(ObjectValue{o});
        return true;
    }
    void runFrames(int n) { backend.advanceFrames(n); }

    // --- time and input ---
    bool cmdAdvance(const json& cmd, json& answer, std::string& error);
    bool cmdTap(const json& cmd, json& answer, std::string& error);
    bool cmdTapAt(const json& cmd, json& answer, std::string& error);
    bool tapPixel(Vec2 px, json& answer);
    void fitCanvases();
    bool cmdKey(const json& cmd, json& answer, std::string& error);
    bool cmdApp(const json& cmd, json& answer, std::string& error);
    bool cmdMessage(const json& cmd, json& answer, std::string& error);
    // --- scenes and objects ---
    bool cmdLoadScene(const json& cmd, json& answer, std::string& error);
    bool cmdScene(const json& cmd, json& answer, std::string& error);
    bool cmdGet(const json& cmd, json& answer, std::string& error);
    bool cmdTree(const json& cmd, json& answer, std::string& error);
    bool cmdField(const json& cmd, json& answer, std::string& error);
    bool cmdStatic(const json& cmd, json& answer, std::string& error);
    bool cmdCall(const json& cmd, json& answer, std::string& error);
    // --- services ---
    bool cmdPrefs(const json& cmd, json& answer, std::string& error);
    bool cmdSetPref(const json& cmd, json& answer, std::string& error);
    bool cmdDeletePref(const json& cmd, json& answer, std::string& error);
    bool cmdLog(const json& cmd, json& answer, std::string& error);
    bool cmdSounds(const json& cmd, json& answer, std::string& error);
    bool cmdUrls(const json& cmd, json& answer, std::string& error);
    bool cmdRandom(const json& cmd, json& answer, std::string& error);
    bool cmdClock(const json& cmd, json& answer, std::string& error);
    bool cmdScreen(const json& cmd, json& answer, std::string& error);
    bool cmdDevice(const json& cmd, json& answer, std::string& error);
    bool cmdScreenshot(const json& cmd, json& answer, std::string& error);
    bool cmdQuit(const json& cmd, json& answer, std::string& error);
    bool cmdWebRequests(const json& cmd, json& answer, std::string& error) { return driverWebRequests(cmd, answer, error); }
    bool cmdBilling(const json& cmd, json& answer, std::string& error) { return driverBillingCommand(cmd, answer, error); }
    bool cmdFocus(const json& cmd, json& answer, std::string& error);

    json treeNode(const GameObject& o, std::int64_t depth) const;
    json describeObject(const GameObject& o) const;
    void describeUi(const GameObject& o, json& answer) const;
    bool componentEnabled(Component& c, const json& cmd, json& answer, std::string& error);
};

}  // namespace gh
