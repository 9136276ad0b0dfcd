/*
 * Turns scene and prefab XML into object trees in two passes. SceneBuilder first creates the
 * objects and components and queues field values and enabled flags; applyPending then sets them,
 * so a reference may name an object written further down the file. Prefabs caches parsed files,
 * and a prefab used inside another file queues into the outer build's lists, so the second pass
 * runs once for the whole tree. A failure returns null with the error's file and message filled
 * in, and its line where one is known. Roots join the Scene after both passes have succeeded.
 */
#include "platform/scene/SceneLoader.h"

#include <pugixml.hpp>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/scene/Binder.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldTraits.h"
#include "platform/core/Log.h"

namespace gh {

std::string SceneLoadError::text() const {
    std::string s = file;
    // A line of 0 means the place is not known and is left out, giving "Tip.xml: message" instead
    // of "Tip.xml:0: message".
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

// One parsed prefab file. Queued fields keep pointers to its file and source strings, so a Doc
// must stay at its address until the build that uses it has finished.
struct Prefabs::Doc {
    std::string file;
    std::string source;  // kept for line numbers
    pugi::xml_document xml;
};

namespace {

// Maps a byte offset of the source to a 1-based line number.
int lineOf(const std::string& source, std::ptrdiff_t offset) {
    // pugixml gives a negative offset when it has no position for a node; 0 then makes text() drop
    // the line.
    if (offset < 0) return 0;
    int line = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(source.size()); ++i)
        if (source[static_cast<size_t>(i)] == '\n') ++line;
    return line;
}

// Elements nested deeper than any scene needs stop a load before the builder's recursion, the values
// it builds or the objects' own teardown can run out of stack.
constexpr int kMaxElementDepth = 100;

// The first element nested deeper than kMaxElementDepth, or a null node: walked without recursion.
pugi::xml_node tooDeep(const pugi::xml_node& root) {
    pugi::xml_node n = root.first_child();
    // Children of the document have depth 1, so an element at depth 100 passes and one at 101 is
    // returned.
    int depth = 1;
    while (n) {
        if (n.type() == pugi::node_element && depth > kMaxElementDepth) return n;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // With no children left to enter, climb until a node has a next sibling. Coming back to
        // the root means the whole tree was walked and nothing was too deep.
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == root) return {};
        }
        if (n) n = n.next_sibling();
    }
    return {};
}

struct Substitution {
    std::vector<std::pair<std::string, std::string>> vars;  // "{i}" → "3"
    std::string apply(std::string_view text) const {
        std::string out(text);
        for (const auto& [k, v] : vars) {
            size_t pos = 0;
            while ((pos = out.find(k, pos)) != std::string::npos) {
                out.replace(pos, k.size(), v);
                // Continuing after the inserted text stops a value that contains its own key from
                // being replaced without end. Variables later in the list do see text put in by
                // earlier ones.
                pos += v.size();
            }
        }
        return out;
    }
};

// A field assignment waiting for the whole tree: references resolve against it.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    Value value;
    GameObject* owner;
    GameObject* fileRoot;
    // Where it was written: the file's name and text outlive the load (the scene's own for the
    // load, a prefab's in the prefab cache), and the line is counted only when it is reported.
    const std::string* source;
    std::ptrdiff_t offset;
    const std::string* file;
};

struct PendingEnable {
    Component* component;
    bool enabled;
};

}  // namespace

// Carries the outer build's two lists into a nested prefab build. It points to them and does not
// own them.
struct Prefabs::Waiting {
    std::vector<PendingField>* fields;
    std::vector<PendingEnable>* enables;
};

// Builds one file's object tree; field assignments and enabled flags wait in lists shared with the
// prefabs built inside it, until the whole tree exists.
class SceneBuilder {
public:
    // depth counts how far prefabs are nested: 0 for a scene or a prefab built directly, one more
    // for each prefab used inside.
    SceneBuilder(Prefabs& prefabs, SceneLoadError& error, int depth = 0)
        : prefabs_(prefabs), error_(error), depth_(depth) {}
    int depth() const { return depth_; }

    // Records the first failure and ignores later ones, so the error must come in with an empty
    // message or nothing is stored. The result is false so that callers can fail and return in one
    // statement.
    bool fail(const std::string& file, const std::string& source, const pugi::xml_node& node, std::string message) {
        if (error_.message.empty()) {
            error_.file = std::filesystem::path(file).filename().string();
            error_.line = lineOf(source, node.offset_debug());
            error_.message = std::move(message);
        }
        return false;
    }

    // Builds one <object> element (with its substitution) into a detached tree.
    std::unique_ptr<GameObject> buildObject(const pugi::xml_node& node, const std::string& file, const std::string& source,
                                            const Substitution& sub, GameObject* fileRoot) {
        std::string name = sub.apply(node.attribute("name").as_string());
        if (name.empty()) {
            fail(file, source, node, "object without a name");
            return nullptr;
        }
        auto obj = std::make_unique<GameObject>(name);
        // A null fileRoot marks the top object of a file or a prefab. That object then becomes the
        // start of "~" paths for everything built below it.
        GameObject* root = fileRoot ? fileRoot : obj.get();
        if (!applyObjectAttributes(*obj, node, file, source, sub)) return nullptr;
        if (!buildChildren(*obj, node, file, source, sub, root)) return nullptr;
        return obj;
    }

    bool applyObjectAttributes(GameObject& obj, const pugi::xml_node& node, const std::string& file,
                               const std::string& source, const Substitution& sub) {
        // An empty context is enough because these attributes are numbers and vectors, not
        // references to other objects.
        FieldContext none;
        for (const auto& a : node.attributes()) {
            std::string key = a.name();
            std::string text = sub.apply(a.value());
            std::string err;
            bool ok = true;
            Vec2 v2;
            // buildObject and buildPrefabUse read these two themselves. On a <prefab> element
            // "name" is the prefab's name, so it must not be applied to the object.
            if (key == "name" || key == "as") continue;
            if (key == "active") {
                bool b;
                ok = parseBool(text, b);
                if (ok) obj.SetActive(b);
            } else if (key == "anchorMin") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), obj.rect.anchorMin, none, err);
            } else if (key == "anchorMax") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), obj.rect.anchorMax, none, err);
            } else if (key == "anchors") {
                ok = applyAnchors(obj, text);
            } else if (key == "pivot") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), obj.rect.pivot, none, err);
            } else if (key == "pos") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), obj.rect.anchoredPosition, none, err);
            } else if (key == "size") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), obj.rect.sizeDelta, none, err);
            } else if (key == "offsetMin") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), v2, none, err);
                // RectTransform has no offset fields, so the setter has to express the value
                // through the others. Attributes apply in the order written, so a pos or size that
                // comes after an offset overwrites its field directly.
                if (ok) obj.setOffsetMin(v2);
            } else if (key == "offsetMax") {
                ok = FieldTraits<Vec2>::fromValue(Value(text), v2, none, err);
                if (ok) obj.setOffsetMax(v2);
            } else if (key == "scale") {
                ok = FieldTraits<Vec3>::fromValue(Value(text), obj.localScale, none, err);
                // A scale without a comma is one number for all axes, so z copies x; with commas z
                // stays as the Vec3 parser left it.
                if (ok && text.find(',') == std::string::npos) obj.localScale.z = obj.localScale.x;
            } else if (key == "rotation") {
                ok = FieldTraits<float>::fromValue(Value(text), obj.rotation, none, err);
            } else if (key == "z") {
                ok = FieldTraits<float>::fromValue(Value(text), obj.z, none, err);
            } else {
                return fail(file, source, node, "unknown object attribute '" + key + "'");
            }
            if (!ok) return fail(file, source, node, "bad value for '" + key + "': '" + text + "'" + (err.empty() ? "" : " (" + err + ")"));
        }
        return true;
    }

    // anchors="stretch" | "center" | "left,bottom,right,top" (four numbers: anchorMin, anchorMax).
    static bool applyAnchors(GameObject& obj, const std::string& text) {
        if (text == "stretch") {
            obj.rect.anchorMin = {0, 0};
            obj.rect.anchorMax = {1, 1};
            return true;
        }
        if (text == "center") {
            obj.rect.anchorMin = obj.rect.anchorMax = {0.5f, 0.5f};
            return true;
        }
        std::vector<float> f;
        if (!parseFloats(text, f) || f.size() != 4) return false;
        // "0,0,1,0.5" gives anchorMin (0, 0) and anchorMax (1, 0.5): the full width and the lower
        // half of the parent.
        obj.rect.anchorMin = {f[0], f[1]};
        obj.rect.anchorMax = {f[2], f[3]};
        return true;
    }

    // Builds the elements under node into obj in file order, which becomes the order of its
    // children. A <repeat> comes back here with the same obj, so its copies are direct children
    // with no object around them.
    bool buildChildren(GameObject& obj, const pugi::xml_node& node, const std::string& file, const std::string& source,
                       const Substitution& sub, GameObject* fileRoot) {
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string tag = child.name();
            if (tag == "object") {
                auto c = buildObject(child, file, source, sub, fileRoot);
                if (!c) return false;
                attach(obj, std::move(c));
            } else if (tag == "repeat") {
                if (!buildRepeat(obj, child, file, source, sub, fileRoot)) return false;
            } else if (tag == "prefab") {
                // fileRoot is not handed on, because "~" paths in a prefab start at the prefab's
                // own root.
                if (!buildPrefabUse(obj, child, file, source, sub)) return false;
            } else if (tag == "set") {
                // <set> belongs to <prefab>; elsewhere it is a mistake.
                return fail(file, source, child, "<set> outside <prefab>");
            } else {
                // Any other tag is looked up as a component type, so a misspelt "object" is
                // reported as an unknown component.
                if (!buildComponent(obj, child, file, source, sub, fileRoot)) return false;
            }
        }
        return true;
    }

    // The parent pointer and the owning list must agree, so both are set together here. The tree
    // remains outside any scene until Scene::addRoot takes its root.
    static void attach(GameObject& parent, std::unique_ptr<GameObject> child) {
        child->setParentForBuild(&parent);
        parent.adoptChildForBuild(std::move(child));
    }

    bool buildRepeat(GameObject& obj, const pugi::xml_node& node, const std::string& file, const std::string& source,
                     const Substitution& sub, GameObject* fileRoot) {
        std::int64_t count = 0, from = 0;
        if (!parseInt(sub.apply(node.attribute("count").as_string()), count) || count < 0 || count > 10000)
            return fail(file, source, node, "repeat needs a count from 0 to 10000");
        if (node.attribute("from") && !parseInt(sub.apply(node.attribute("from").as_string()), from))
            return fail(file, source, node, "bad repeat 'from'");
        std::string var = node.attribute("var") ? node.attribute("var").as_string() : "i";
        for (std::int64_t k = 0; k < count; ++k) {
            // A fresh copy for each round keeps the values of one round out of the next.
            Substitution inner = sub;
            std::int64_t i = from + k;
            // With from="1" and count="3", {i} runs 1, 2, 3 and {n} runs 2, 3, 4; with var="row"
            // the pair is {row} and {row+1}. Inserting at the front means the innermost loop is
            // replaced first, so it hides an outer loop that uses the same variable.
            inner.vars.insert(inner.vars.begin(), {"{" + var + "}", std::to_string(i)});
            inner.vars.insert(inner.vars.begin(), {"{" + (var == "i" ? std::string("n") : var + "+1") + "}", std::to_string(i + 1)});
            if (!buildChildren(obj, node, file, source, inner, fileRoot)) return false;
        }
        return true;
    }

    // Builds the prefab, then lays the changes written at the place of use over it: name,
    // attributes, and last the child elements in file order. The result joins the parent once all
    // of that has succeeded.
    bool buildPrefabUse(GameObject& parent, const pugi::xml_node& node, const std::string& file, const std::string& source,
                        const Substitution& sub) {
        std::string name = sub.apply(node.attribute("name").as_string());
        // A prefab that uses itself, directly or through others, would otherwise recurse without
        // end. Starting from a scene at depth 0, nested builders can reach depth 17, and a prefab
        // use inside that one is refused.
        if (depth_ > 16) return fail(file, source, node, "prefabs nested too deep at '" + name + "'");
        if (!prefabs_.exists(name)) return fail(file, source, node, "unknown prefab '" + name + "'");
        SceneLoadError inner;
        auto tree = prefabs_.buildNested(name, inner, *this);
        if (!tree) {
            if (inner.message.empty()) return fail(file, source, node, "unknown prefab '" + name + "'");
            // The inner error names the prefab's own file and line, where the mistake is, rather
            // than the place that uses it.
            error_ = inner;
            return false;
        }
        if (auto as = node.attribute("as")) tree->setName(sub.apply(as.as_string()));
        // Runs after the prefab root's own attributes, so these values win: a root with size
        // "10,10" used with size="20,20" ends up 20 by 20.
        if (!applyObjectAttributes(*tree, node, file, source, sub)) return false;
        GameObject* treeRoot = tree.get();
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string tag = child.name();
            if (tag == "set") {
                if (!applySet(*treeRoot, child, file, source, sub)) return false;
            } else if (tag == "object") {
                // Elements inside <prefab> are text of the using file, so they take its loop
                // variables and report its lines. Their "~" paths nevertheless start at the
                // prefab's root.
                auto c = buildObject(child, file, source, sub, treeRoot);
                if (!c) return false;
                attach(*treeRoot, std::move(c));
            } else {
                if (!buildComponent(*treeRoot, child, file, source, sub, treeRoot)) return false;
            }
        }
        attach(parent, std::move(tree));
        return true;
    }

    // <set path="A/#1" component="Text" field="text" value="5"/> or active="false" on the object.
    bool applySet(GameObject& root, const pugi::xml_node& node, const std::string& file, const std::string& source,
                  const Substitution& sub) {
        std::string path = sub.apply(node.attribute("path").as_string());
        // An empty or absent path means the prefab's root itself.
        GameObject* target = path.empty() ? &root : findBelowBuild(root, path);
        if (!target) return fail(file, source, node, "no object '" + path + "' in the prefab");
        if (auto a = node.attribute("active")) {
            bool b;
            if (!parseBool(sub.apply(a.as_string()), b)) return fail(file, source, node, "bad value for 'active'");
            target->SetActive(b);
        }
        // One <set> may switch the object's active flag, assign a field, or do both; without a
        // component the work ends here.
        if (!node.attribute("component")) return true;
        std::string type = node.attribute("component").as_string();
        Component* c = target->componentByType(type);
        if (!c) return fail(file, source, node, "object '" + path + "' has no component '" + type + "'");
        std::string fieldName = node.attribute("field").as_string();
        const FieldInfo* f = c->type().findField(fieldName);
        if (!f) return fail(file, source, node, "unknown field '" + fieldName + "' of " + type);
        // A later assignment of the same field replaces the prefab's own.
        for (auto it = pending_->begin(); it != pending_->end();)
            it = (it->component == c && it->field == f) ? pending_->erase(it) : it + 1;
        // In the value, "./" starts at the target object and "~" at the prefab's root. The
        // position kept is that of the <set>, so a bad value is reported in the file that wrote
        // it.
        pending_->push_back(PendingField{c, f, Value(sub.apply(node.attribute("value").as_string())), target, &root,
                                         &source, node.offset_debug(), &file});
        return true;
    }

    // Walks child links alone, so it works on a tree that is in no scene yet, and it finds
    // inactive objects too. "A/#1" goes to the child named A and then to its second child, since #
    // counts from 0. Empty segments are skipped, so "A//B" equals "A/B", and an empty path gives
    // the start object. A step that finds nothing ends the walk with null.
    static GameObject* findBelowBuild(GameObject& from, std::string_view path) {
        GameObject* cur = &from;
        while (!path.empty() && cur) {
            size_t s = path.find('/');
            std::string_view seg = path.substr(0, s);
            if (!seg.empty() && seg[0] == '#') {
                int idx = std::atoi(std::string(seg.substr(1)).c_str());
                cur = cur->childAtOrNull(idx);
            } else if (!seg.empty()) {
                cur = cur->childNamed(seg);
            }
            if (s == std::string_view::npos) break;
            path.remove_prefix(s + 1);
        }
        return cur;
    }

    // Turns a field element's content into a Value: text, <item> lists, records by attributes.
    static Value elementValue(const pugi::xml_node& node, const Substitution& sub) {
        bool hasItems = false;
        for (const auto& c : node.children("item")) {
            (void)c;
            hasItems = true;
            break;
        }
        // The list attribute, whatever its value, marks a list that has no items; without it such
        // an element would become an empty text.
        if (hasItems || node.attribute("list")) {
            ValueList l;
            for (const auto& item : node.children("item")) l.push_back(itemValue(item, sub));
            return Value(std::move(l));
        }
        // Values stay text here and are converted to the field's type in applyPending. child_value
        // gives the first text child, so text after a nested element or comment is not read.
        return Value(sub.apply(node.child_value()));
    }

    static Value itemValue(const pugi::xml_node& item, const Substitution& sub) {
        // An item with attributes or <field> children is a record, one that holds items is a list,
        // and the rest is text. So <item id="a" n="2"/> becomes {id: "a", n: "2"}, and
        // <item>5</item> becomes "5".
        if (item.first_attribute() || item.child("field")) {
            ValueMap m;
            for (const auto& a : item.attributes()) m.emplace_back(a.name(), Value(sub.apply(a.value())));
            for (const auto& f : item.children("field")) m.emplace_back(f.attribute("name").as_string(), elementValue(f, sub));
            return Value(std::move(m));
        }
        if (item.child("item")) return elementValue(item, sub);
        return Value(sub.apply(item.child_value()));
    }

    bool buildComponent(GameObject& obj, const pugi::xml_node& node, const std::string& file, const std::string& source,
                        const Substitution& sub, GameObject* fileRoot) {
        std::string typeName = node.name();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) return fail(file, source, node, "unknown component '" + typeName + "'");
        // The component is created now so that a <set> or a reference can find it, while its
        // values wait. The tree is in no scene yet, so the component is not awoken before its
        // fields are set.
        Component* c = obj.addComponent(*type);
        const std::ptrdiff_t offset = node.offset_debug();
        GameObject* root = fileRoot ? fileRoot : &obj;
        for (const auto& a : node.attributes()) {
            std::string key = a.name();
            // "enabled" is a flag of the component and not a registered field, so it is taken out
            // before the field lookup and has its own list.
            if (key == "enabled") {
                bool b;
                if (!parseBool(sub.apply(a.value()), b)) return fail(file, source, node, "bad value for 'enabled'");
                enables_->push_back(PendingEnable{c, b});
                continue;
            }
            const FieldInfo* f = type->findField(key);
            if (!f) return fail(file, source, node, "unknown field '" + key + "' of " + typeName);
            pending_->push_back(PendingField{c, f, Value(sub.apply(a.value())), &obj, root, &source, offset, &file});
        }
        // <field> elements hold what an attribute cannot, such as lists and records. They are
        // queued after the attributes, so if a field is given both ways the element is applied
        // last.
        for (const auto& fe : node.children()) {
            if (fe.type() != pugi::node_element) continue;
            if (std::string(fe.name()) != "field")
                return fail(file, source, fe, "unexpected <" + std::string(fe.name()) + "> in component " + typeName);
            std::string key = fe.attribute("name").as_string();
            const FieldInfo* f = type->findField(key);
            if (!f) return fail(file, source, fe, "unknown field '" + key + "' of " + typeName);
            pending_->push_back(PendingField{c, f, elementValue(fe, sub), &obj, root, &source, fe.offset_debug(), &file});
        }
        return true;
    }

    // Whoever creates a builder must point both at live lists before the first build call. A
    // nested prefab's builder gets the same lists as the outer one.
    std::vector<PendingField>* pending_ = nullptr;
    std::vector<PendingEnable>* enables_ = nullptr;

private:
    Prefabs& prefabs_;
    SceneLoadError& error_;
    int depth_;
};

namespace {

GameObject* resolveFrom(GameObject& start, std::string_view path) { return SceneBuilder::findBelowBuild(start, path); }

// Resolves field references once the whole tree exists. `sceneRoots` are the roots of the scene
// being built (for paths from the roots); other paths fall back to the loaded scenes.
bool applyPending(std::vector<PendingField>& pending, std::vector<PendingEnable>& enables,
                  const std::function<GameObject*(std::string_view)>& fromRoots, SceneLoadError& error) {
    for (auto& p : pending) {
        FieldContext ctx;
        GameObject* owner = p.owner;
        GameObject* fileRoot = p.fileRoot;
        ctx.resolveObject = [&, owner, fileRoot](std::string_view path) -> GameObject* {
            // "./Icon" starts at the object that holds the component, "~/Icon" at the root of its
            // file or prefab. Other paths begin with the name of a root object.
            if (path.starts_with("./")) return resolveFrom(*owner, path.substr(2));
            if (path == ".") return owner;
            if (path.starts_with("~/")) return resolveFrom(*fileRoot, path.substr(2));
            if (path == "~") return fileRoot;
            // The tree being built is searched first, so "Canvas" means the new one even when a
            // loaded scene has an object of the same name.
            if (GameObject* g = fromRoots ? fromRoots(path) : nullptr) return g;
            return Engine::exists() ? engine().FindPath(path) : nullptr;
        };
        std::string err;
        // The first bad value ends the pass with earlier fields already set, so the caller must
        // throw the tree away.
        if (!p.field->set(*p.component, p.value, ctx, err)) {
            error.file = std::filesystem::path(*p.file).filename().string();
            error.line = lineOf(*p.source, p.offset);
            error.message = "field '" + p.field->name + "' of " + p.component->typeName() + ": " + err;
            return false;
        }
    }
    // Flags are applied after all fields, and if a component has more than one, the last one
    // queued counts.
    for (auto& e : enables) e.component->setEnabledForBuild(e.enabled);
    return true;
}

std::string readFile(const std::filesystem::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    // ok tells whether the file could be opened. An empty file still counts as read, and the XML
    // parser rejects it afterwards.
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

Prefabs::Prefabs(std::filesystem::path dir) : dir_(std::move(dir)) {}
// Destroying the cache deletes its Docs, which unique_ptr can do only where Doc is a complete
// type, as it is here.
Prefabs::~Prefabs() = default;

bool Prefabs::exists(std::string_view name) const {
    // A cached prefab counts as existing without a look at the disk.
    if (docs_.count(std::string(name))) return true;
    // A name no file can have (too long for the file system, say) is an unknown prefab like any other.
    std::error_code ec;
    return std::filesystem::is_regular_file(dir_ / (std::string(name) + ".xml"), ec);
}

// Returns the cached document or reads and checks the file. A document enters the cache after
// passing all checks, so a broken file is read again at the next request.
const Prefabs::Doc* Prefabs::load(std::string_view name, SceneLoadError& error) {
    if (auto it = docs_.find(name); it != docs_.end()) return it->second.get();
    auto file = dir_ / (std::string(name) + ".xml");
    bool ok = false;
    auto doc = std::make_unique<Doc>();
    doc->file = file.string();
    doc->source = readFile(file, ok);
    if (!ok) {
        error.file = file.filename().string();
        error.message = "prefab '" + std::string(name) + "' not found";
        return nullptr;
    }
    auto res = doc->xml.load_buffer(doc->source.data(), doc->source.size());
    if (!res) {
        error.file = file.filename().string();
        error.line = lineOf(doc->source, res.offset);
        error.message = std::string("XML: ") + res.description();
        return nullptr;
    }
    if (pugi::xml_node deep = tooDeep(doc->xml)) {
        error.file = file.filename().string();
        error.line = lineOf(doc->source, deep.offset_debug());
        error.message = "elements nested more than " + std::to_string(kMaxElementDepth) + " levels deep";
        return nullptr;
    }
    if (!doc->xml.child("prefab").child("object")) {
        error.file = file.filename().string();
        error.message = "a prefab file holds <prefab><object …/></prefab>";
        return nullptr;
    }
    // Taken before the move below, which leaves doc empty. The Doc itself stays where it is on the
    // heap.
    const Doc* raw = doc.get();
    docs_.emplace(std::string(name), std::move(doc));
    return raw;
}

std::unique_ptr<GameObject> Prefabs::buildNested(std::string_view name, SceneLoadError& error,
                                                 const SceneBuilder& outer) {
    // The nested prefab's fields wait in the outer lists, so that a <set> in the using file can
    // still replace them before they are applied.
    Waiting waiting{outer.pending_, outer.enables_};
    return buildWith(name, error, outer.depth() + 1, waiting);
}

std::unique_ptr<GameObject> Prefabs::buildWith(std::string_view name, SceneLoadError& error, int depth,
                                               Waiting& waiting) {
    const Doc* doc = load(name, error);
    if (!doc) return nullptr;
    SceneBuilder b(*this, error, depth);
    b.pending_ = waiting.fields;
    b.enables_ = waiting.enables;
    // Just the first <object> of the file is built. The empty substitution keeps loop variables of
    // the using file out of the prefab, so {i} works in the <prefab> element and its children but
    // not in the prefab's own text.
    return b.buildObject(doc->xml.child("prefab").child("object"), doc->file, doc->source, Substitution{}, nullptr);
}

// Builds a prefab on its own with both passes and returns it detached, for the caller to place.
std::unique_ptr<GameObject> Prefabs::build(std::string_view name, SceneLoadError& error) {
    std::vector<PendingField> pending;
    std::vector<PendingEnable> enables;
    Waiting waiting{&pending, &enables};
    auto tree = buildWith(name, error, 0, waiting);
    // After a failed build the lists may point to components that are already freed, so they are
    // dropped without being applied.
    if (!tree) return nullptr;
    GameObject* root = tree.get();
    auto fromRoots = [root](std::string_view path) -> GameObject* {
        size_t s = path.find('/');
        // A path must begin with the root's own name: for a root "Tip", "Tip/Icon" finds the child
        // Icon, while "Icon" gives null here and is then looked for in the loaded scenes.
        if (path.substr(0, s) != root->name()) return nullptr;
        return s == std::string_view::npos ? root : resolveFrom(*root, path.substr(s + 1));
    };
    if (!applyPending(pending, enables, fromRoots, error)) return nullptr;
    return tree;
}

std::unique_ptr<Scene> loadSceneText(std::string_view xml, std::string_view fileName, Prefabs& prefabs,
                                     SceneLoadError& error) {
    // Queued fields point at these two strings for error reports, so both must live until
    // applyPending is done.
    std::string source(xml);
    std::string file(fileName);
    pugi::xml_document doc;
    auto res = doc.load_buffer(source.data(), source.size());
    if (!res) {
        error.file = std::filesystem::path(file).filename().string();
        error.line = lineOf(source, res.offset);
        error.message = std::string("XML: ") + res.description();
        return nullptr;
    }
    if (pugi::xml_node deep = tooDeep(doc)) {
        error.file = std::filesystem::path(file).filename().string();
        error.line = lineOf(source, deep.offset_debug());
        error.message = "elements nested more than " + std::to_string(kMaxElementDepth) + " levels deep";
        return nullptr;
    }
    pugi::xml_node root = doc.child("scene");
    if (!root) {
        error.file = std::filesystem::path(file).filename().string();
        error.message = "a scene file holds <scene name=\"…\">";
        return nullptr;
    }
    std::string name = root.attribute("name").as_string();
    // A scene without a name takes that of its file: "scenes/Main.xml" gives "Main".
    if (name.empty()) name = std::filesystem::path(file).stem().string();
    auto scene = std::make_unique<Scene>(name);
    std::vector<PendingField> pending;
    std::vector<PendingEnable> enables;
    SceneBuilder b(prefabs, error);
    b.pending_ = &pending;
    b.enables_ = &enables;
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string tag = child.name();
        if (tag == "object") {
            auto o = b.buildObject(child, file, source, Substitution{}, nullptr);
            if (!o) return nullptr;
            roots.push_back(std::move(o));
        } else if (tag == "prefab") {
            // A prefab at the root level: build under a holder, then lift it out.
            GameObject holder("holder");
            if (!b.buildPrefabUse(holder, child, file, source, Substitution{})) return nullptr;
            // children() gives read-only access, but the owning pointers have to be moved out of
            // the holder.
            auto& kids = const_cast<std::vector<std::unique_ptr<GameObject>>&>(holder.children());
            for (auto& k : kids) {
                // The holder dies at the end of this block, so a parent pointer left in place
                // would dangle. Moving the unique_ptr does not move the object, so queued fields
                // that point to it remain valid.
                k->setParentForBuild(nullptr);
                roots.push_back(std::move(k));
            }
            // Removes the emptied pointers before the holder's destructor runs.
            kids.clear();
        } else {
            b.fail(file, source, child, "unexpected <" + tag + "> at the scene's top level");
            return nullptr;
        }
    }
    std::vector<GameObject*> rootPtrs;
    for (auto& r : roots) rootPtrs.push_back(r.get());
    auto fromRoots = [&rootPtrs](std::string_view path) -> GameObject* {
        size_t s = path.find('/');
        std::string_view first = path.substr(0, s);
        // Roots may share a name. If the rest of the path is not found under the first match, the
        // next one is tried; a bare name gives the first.
        for (GameObject* r : rootPtrs)
            if (r->name() == first) {
                if (s == std::string_view::npos) return r;
                if (GameObject* g = resolveFrom(*r, path.substr(s + 1))) return g;
            }
        return nullptr;
    };
    if (!applyPending(pending, enables, fromRoots, error)) return nullptr;
    // Roots are handed over once every field is set, so a failed load frees them without their
    // having been in a scene.
    for (auto& r : roots) scene->addRoot(std::move(r));
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file, Prefabs& prefabs, SceneLoadError& error) {
    bool ok = false;
    std::string text = readFile(file, ok);
    if (!ok) {
        error.file = file.filename().string();
        error.message = "cannot read the file";
        return nullptr;
    }
    return loadSceneText(text, file.string(), prefabs, error);
}

}  // namespace gh
