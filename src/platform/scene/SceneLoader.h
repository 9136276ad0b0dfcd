#pragma once
// Scene and prefab files: data/scenes/NAME.xml and data/prefabs/NAME.xml describe object trees.
//
//   <scene name="GamePlay">
//     <object name="Canvas" anchorMin="0,0" anchorMax="1,1" pivot="0.5,0.5" pos="0,0" size="0,0"
//             scale="1" rotation="0" z="0" active="true">
//       <Canvas referenceWidth="1920" referenceHeight="1080"/>      component: tag = type name,
//       <Image sprite="ui/panel" color="#ffffffff" enabled="true"/>  attributes = bound fields
//       <MenuManager>
//         <field name="panels"><item>Canvas/Menus/MainMenu</item></field>   lists and records
//       </MenuManager>
//       <object name="Child"> … </object>
//       <prefab name="LevelButton" as="Level{n}" pos="…"> <set path="Text" component="Text" field="text" value="{n}"/> </prefab>
//       <repeat count="60" from="0"> … {i} (index), {n} (index + 1) in any attribute … </repeat>
//     </object>
//   </scene>
//
// Object references in fields are paths: "Canvas/PopUps/PopUpGoal" from the scene roots, "./A/B"
// below the component's own object, "~/A/B" below the root of the file (prefab root). "#N" selects
// child N. References are resolved after the whole tree exists.
//
// Any error in the data (unknown component type, unknown field, unknown operation in a binding, bad
// value, missing prefab or reference) stops the load with one message naming file, line and name.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace gh {

struct SceneLoadError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;  // "GamePlay.xml:14: unknown component 'Imag'"
};

class SceneBuilder;

// The prefab files of one folder, each read once and kept.
class Prefabs {
public:
    explicit Prefabs(std::filesystem::path dir);
    ~Prefabs();
    // Builds the prefab's tree, not yet placed anywhere and not yet awoken. Returns the tree's root,
    // null when the prefab is missing or its data is wrong (`error` says where and why).
    std::unique_ptr<GameObject> build(std::string_view name, SceneLoadError& error);
    bool exists(std::string_view name) const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    friend class SceneBuilder;  // builds the prefabs used inside a scene or another prefab
    struct Doc;
    struct Waiting;

    // Returns the parsed file, null when it is missing or not a prefab (`error` filled).
    const Doc* load(std::string_view name, SceneLoadError& error);
    // A prefab built inside another build: its field assignments join the outer build's waiting lists.
    // Both return the prefab's tree, null (`error` filled) when it is missing or its data is wrong.
    std::unique_ptr<GameObject> buildNested(std::string_view name, SceneLoadError& error, const SceneBuilder& outer);
    std::unique_ptr<GameObject> buildWith(std::string_view name, SceneLoadError& error, int depth, Waiting& waiting);

    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<Doc>, std::less<>> docs_;
};

// Builds a whole scene from a file. Returns the scene, null (with `error` filled) when the file
// cannot be read or its data is wrong.
std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file, Prefabs& prefabs, SceneLoadError& error);
// Same from text (tests); `fileName` is used in messages. Returns the scene, null when the data is wrong.
std::unique_ptr<Scene> loadSceneText(std::string_view xml, std::string_view fileName, Prefabs& prefabs,
                                     SceneLoadError& error);

}  // namespace gh
