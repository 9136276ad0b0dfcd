// The driver's commands on scenes and objects: loading a scene, reading the tree, an object, a bound
// field or a class-wide one, and calling a bound operation.
#include "app/DriverSession.h"

namespace gh {

// --- scenes and objects ---------------------------------------------------------------------------------

namespace {

// What a level's own exits (restart, next, home) leave behind in the state that outlives its scene: a
// driver load out of a level leaves the same, so the next level starts as after a menu exit.
void leaveLevelAsItsExitsDo() {
    LevelGenerator::phase = LevelGenerator::LevelPhase::Leaving;
    LevelGenerator::score = 0;
    LevelGenerator::winGame = false;
    LevelGenerator::gameActive = false;
    LevelGenerator::isMadCustomer = false;
    LevelGenerator::hintsPowerActive = LevelGenerator::tipsMasterPowerActive = LevelGenerator::happyTimePowerActive = false;
    AnimEvents::startShowned = false;
}

}  // namespace

// Loads a scene and reports whether it really happened: success is judged by the scene-loaded
// handler having fired, not by the LoadScene call returning. On failure the answer is the first
// error logged during the attempt, or a general message when none was logged.
bool Driver::Impl::cmdLoadScene(const json& cmd, json& answer, std::string& error) {
    std::string name;
    if (!Args(cmd, error).text("name", name)) return false;
    // Marks the log position before the load, so that an older error is not blamed on this
    // command.
    std::int64_t cursor = logger().nextIndex();
    bool loaded = false;
    // The handler writes to a local variable by reference, so it must be removed before this
    // function returns; a later load would otherwise write to a dead stack slot.
    int handler = engine.addSceneLoadedHandler([&loaded](const std::string&) { loaded = true; });
    std::error_code ec;
    // Level state is reset only when leaving the gameplay scene for a scene whose file exists, so
    // a mistyped name does not upset the level still being played. The error_code overload keeps a
    // file system failure from throwing; it just counts as no file.
    if (engine.currentSceneName() == scenepaths::kGamePlayScene &&
        std::filesystem::is_regular_file(engine.dataPath("scenes/" + name + ".xml"), ec))
        leaveLevelAsItsExitsDo();
    engine.LoadScene(name);
    // The handler is still registered during this frame, so a load that completes within it counts
    // as loaded.
    runFrames(1);
    engine.removeSceneLoadedHandler(handler);
    if (!loaded) {
        error = "loadScene: '" + name + "' was not loaded";
        for (const auto& line : logger().linesSince(cursor))
            if (line.level == LogLevel::Error) {
                error = "loadScene: " + line.text;
                break;
            }
        return false;
    }
    answer["name"] = engine.currentSceneName();
    return true;
}

bool Driver::Impl::cmdScene(const json&, json& answer, std::string&) {
    answer["name"] = engine.currentSceneName();
    auto roots = json::array();
    // Without a current scene "roots" is an empty list, not an error. Objects already destroyed
    // but still held by the scene are left out, here and among the survivors.
    if (Scene* s = engine.currentScene())
        for (const auto& r : s->roots())
            if (!r->destroyed()) roots.push_back(r->name());
    auto survivors = json::array();
    for (const auto& r : engine.persistentScene().roots())
        if (!r->destroyed()) survivors.push_back(r->name());
    answer["roots"] = roots;
    answer["survivors"] = survivors;
    return true;
}

// The interface parts of an object: null for what it does not have.
void Driver::Impl::describeUi(const GameObject& o, json& a) const {
    const Image* image = o.GetComponent<Image>();
    const Text* text = o.GetComponent<Text>();
    const Button* button = o.GetComponent<Button>();
    a["text"] = text ? json(text->text) : json(nullptr);
    a["sprite"] = image ? json(image->sprite.name) : json(nullptr);
    a["fill"] = image ? json(tidyNumber(static_cast<float>(image->fillAmount))) : json(nullptr);
    // Image wins over Text when an object has both: "color" and "enabled" then describe the image,
    // and the text's own color is not reported.
    a["color"] = image ? json(formatColor(image->color)) : text ? json(formatColor(text->color)) : json(nullptr);
    a["enabled"] = image ? json(image->enabled()) : text ? json(text->enabled()) : json(nullptr);
    a["outline"] = text ? json(formatColor(text->outlineColor)) : json(nullptr);
    a["outlineWidth"] = text ? json(tidyNumber(text->outlineWidth)) : json(nullptr);
    a["interactable"] = button ? json(button->interactable) : json(nullptr);

    const Animator* animator = o.GetComponent<Animator>();
    a["animatorEnabled"] = animator ? json(animator->enabled()) : json(nullptr);
    // The bools and state below need an animator, so an object without one gets a null "animator"
    // and the function ends here.
    if (!animator) {
        a["animator"] = nullptr;
        return;
    }
    json bools = json::object();
    for (const auto& [name, value] : animator->bools()) bools[name] = value;
    a["animator"] = {{"state", animator->currentState()},
                     {"speed", tidyNumber(animator->speed)},
                     {"bools", bools},
                     {"time", tidyNumber(animator->stateTime())},
                     {"finished", animator->stateFinished()}};
}

json Driver::Impl::describeObject(const GameObject& o) const {
    json a;
    a["exists"] = true;
    a["path"] = o.path();
    a["active"] = o.activeSelf();
    a["activeInHierarchy"] = o.activeInHierarchy();
    a["position"] = vecToJson(o.localPosition());
    a["worldPosition"] = vecToJson(o.worldPosition());
    a["anchoredPosition"] = vecToJson(o.anchoredPosition());
    a["scale"] = vecToJson(o.localScale);
    a["size"] = vecToJson(o.rectSize());
    auto children = json::array();
    for (const auto& c : o.children())
        if (!c->destroyed()) children.push_back(c->name());
    // Counted from the filtered list, so it matches "children" exactly and leaves out destroyed
    // objects: three children with one destroyed give 2.
    a["childCount"] = children.size();
    a["children"] = children;
    describeUi(o, a);
    return a;
}

bool Driver::Impl::cmdGet(const json& cmd, json& answer, std::string& error) {
    std::string path;
    if (!Args(cmd, error).text("path", path)) return false;
    GameObject* o = Driver::resolve(engine, path);
    // A path that leads nowhere is a valid answer here, not an error, so a script can use "get" to
    // ask whether an object exists.
    if (!o) {
        answer["exists"] = false;
        return true;
    }
    json described = describeObject(*o);
    // Copied key by key so that fields already in the answer are kept; assigning the whole object
    // would drop them.
    for (auto& [k, v] : described.items()) answer[k] = v;
    return true;
}

// Builds one node and recurses into the children. A negative depth means no limit and is passed
// down unchanged; a positive one drops by one a level. With depth 1 the object's children are
// listed, and each child that has children of its own gets an empty list plus a "childCount".
json Driver::Impl::treeNode(const GameObject& o, std::int64_t depth) const {
    json node;
    node["name"] = o.name();
    node["active"] = o.activeSelf();
    auto comps = json::array();
    for (const auto& c : o.components()) comps.push_back(c->typeName());
    node["components"] = comps;
    auto children = json::array();
    if (depth != 0) {
        for (const auto& c : o.children())
            if (!c->destroyed()) children.push_back(treeNode(*c, depth < 0 ? depth : depth - 1));
    } else if (o.childCount() > 0) {
        node["childCount"] = o.childCount();  // cut off here; says that there is more below
    }
    node["children"] = children;
    return node;
}

bool Driver::Impl::cmdTree(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    // The -1 stands for no limit and survives only when "depth" is absent or null, because the
    // read below accepts nothing under 0.
    std::int64_t depth = -1;
    if (!a.optionalInteger("depth", depth, 0, std::numeric_limits<int>::max())) return false;
    if (!a.has("path")) {
        // The whole world: a node for the current scene whose children are its roots, then the survivors.
        answer["name"] = engine.currentSceneName();
        answer["active"] = true;
        answer["components"] = json::array();
        auto roots = json::array();
        engine.forEachRoot([&](GameObject& r) {
            if (!r.destroyed()) roots.push_back(treeNode(r, depth < 0 ? depth : depth - 1));
        });
        answer["children"] = roots;
        return true;
    }
    // Unlike "get", a path that finds no object fails the command here, with the error set by the
    // lookup.
    GameObject* o = object(cmd, "path", error);
    if (!o) return false;
    json node = treeNode(*o, depth);
    for (auto& [k, v] : node.items()) answer[k] = v;
    return true;
}

bool Driver::Impl::cmdField(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string type, name;
    GameObject* o = object(cmd, "path", error);
    if (!o || !a.text("component", type) || !a.text("name", name)) return false;
    Component* c = component(*o, type, error);
    if (!c) return false;
    const FieldInfo* f = c->type().findField(name);
    // A field the type itself binds under the name "enabled" comes first; the component's general
    // flag is used only when there is none.
    if (!f && name == "enabled") return componentEnabled(*c, cmd, answer, error);
    if (!f) {
        std::vector<std::string> names;
        for (const auto& fi : c->type().fields) names.push_back(fi.name);
        error = type + " has no field '" + name + "' (fields: " + joinNames(names) + ")";
        return false;
    }
    // Tests for the bare key, so "set":null is an attempt to write null rather than a plain read.
    if (cmd.contains("set")) {
        std::string why;
        if (!f->set(*c, jsonToValue(cmd["set"]), fieldContext(), why)) {
            error = type + "." + name + ": " + why;
            return false;
        }
    }
    answer["type"] = f->typeName;
    // Read back after any write, so the answer shows what the field holds now, which need not be
    // the value sent.
    answer["value"] = valueToJson(f->get(*c));
    return true;
}

// Every component's own enabled flag, for types that bind no field of that name.
bool Driver::Impl::componentEnabled(Component& c, const json& cmd, json& answer, std::string& error) {
    if (cmd.contains("set")) {
        if (!cmd["set"].is_boolean()) {
            error = "'set' must be true or false for enabled, not " + cmd["set"].dump();
            return false;
        }
        // Reached only with a real boolean; 0, 1 or "true" are refused above, because get<bool>()
        // throws on another type.
        c.setEnabled(cmd["set"].get<bool>());
    }
    answer["type"] = "bool";
    answer["value"] = c.enabled();
    return true;
}

bool Driver::Impl::cmdStatic(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string cls, name;
    if (!a.text("class", cls) || !a.text("name", name)) return false;
    const ClassFieldInfo* f = TypeRegistry::instance().findClassField(cls, name);
    if (!f) {
        // Gathers the fields bound for this class so that the error can list them; for an unknown
        // class the list is empty.
        std::vector<std::string> names;
        for (const ClassFieldInfo* cf : TypeRegistry::instance().classFields())
            if (cf->className == cls) names.push_back(cf->name);
        error = "no class-wide field '" + cls + "." + name + "' (fields of " + cls + ": " + joinNames(names) + ")";
        return false;
    }
    // A field can be registered without accessors. This check must come before the ones below,
    // since calling an empty getter would fail.
    if (!f->get) {
        error = cls + "." + name + " has a type the driver cannot read or write";
        return false;
    }
    if (cmd.contains("set")) {
        Value v = jsonToValue(cmd["set"]);
        std::string why;
        bool done = f->set(v, why);
        // Class-wide setters read paths from the scene roots only; a reference given as a driver path
        // ("Counter") is tried again as the object it names. A text field took the text the first time.
        GameObject* named = !done && v.isString() ? Driver::resolve(engine, v.asString()) : nullptr;
        // The second attempt reports into a throwaway text, so when both fail the script sees the
        // reason for the value as it was written.
        std::string ignored;
        if (named) done = f->set(Value(ObjectValue{named}), ignored);
        if (!done) {
            error = cls + "." + name + ": " + why;
            return false;
        }
    }
    answer["value"] = valueToJson(f->get());
    return true;
}

// Runs an operation or sequence on one named component, or on every component of the object that
// has it when no component is given. A failure stops the loop at once, and calls already made are
// not undone.
bool Driver::Impl::cmdCall(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string type, op;
    GameObject* o = object(cmd, "path", error);
    if (!o || !a.optionalText("component", type) || !a.text("op", op)) return false;
    Value arg = cmd.contains("arg") ? jsonToValue(cmd["arg"]) : Value();

    // Targets are collected before anything runs, because an operation may add or destroy
    // components while the object's own list is being walked. The Refs let the loop notice a
    // destroyed one: of three targets, if the first call destroys the third, "calls" is 2.
    std::vector<Ref<Component>> targets;
    if (!type.empty()) {
        Component* c = component(*o, type, error);
        if (!c) return false;
        targets.emplace_back(c);
    } else {
        for (const auto& c : o->components())
            if (c->type().findOp(op) || c->type().findSequence(op)) targets.emplace_back(c.get());
        if (targets.empty()) {
            error = "no component of '" + o->path() + "' has the operation '" + op + "'";
            return false;
        }
    }
    int calls = 0;
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;  // an earlier call destroyed it
        const OpInfo* info = c->type().findOp(op);
        // An operation wins over a sequence of the same name, so exactly one of the two pointers
        // is set past the check below.
        const SequenceInfo* seq = info ? nullptr : c->type().findSequence(op);
        // Can only be true for a component named in the command; the search without a name already
        // kept just those that have the operation.
        if (!info && !seq) {
            std::vector<std::string> names;
            for (const auto& oi : c->type().ops) names.push_back(oi.name);
            for (const auto& si : c->type().sequences) names.push_back(si.name);
            error = c->typeName() + " has no operation '" + op + "' (operations: " + joinNames(names) + ")";
            return false;
        }
        ArgKind kind = info ? info->arg : seq->arg;
        // Each target converts afresh from the original argument, since two components may bind
        // the same name with different argument kinds. Object arguments are first turned into a
        // reference in `in`; other kinds go to the conversion as they came.
        Value in = arg, converted;
        if (kind == ArgKind::Object && !objectArgument(arg, in, error)) return false;
        std::string why;
        if (!convertArg(kind, in, converted, why)) {
            error = c->typeName() + "." + op + ": bad argument: " + why;
            return false;
        }
        bool done = info ? c->call(op, converted) : c->StartSequence(op, converted);
        if (!done) {
            error = c->typeName() + "." + op + " did not run (see the log)";
            return false;
        }
        ++calls;
    }
    answer["calls"] = calls;
    return true;
}

}  // namespace gh
