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

class Prefabs {
public:
    explicit Prefabs(std::filesystem::path dir);
    ~Prefabs();
    // Builds the prefab's tree, not yet placed anywhere and not yet awoken. Null on error.
    std::unique_ptr<GameObject> build(std::string_view name, SceneLoadError& error);
    bool exists(std::string_view name) const;
    const std::filesystem::path& dir() const { return dir_; }

    struct Doc;
    // Builds a prefab inside another build; its field assignments join the caller's pending lists.
    std::unique_ptr<GameObject> buildNested(std::string_view name, SceneLoadError& error, int depth, void* pending,
                                            void* enables);

private:
    const Doc* load(std::string_view name, SceneLoadError& error);
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<Doc>, std::less<>> docs_;
};

// Builds a whole scene from a file; null with `error` filled when the data is wrong.
std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file, Prefabs& prefabs, SceneLoadError& error);
// Same from text (tests); `fileName` is used in messages.
std::unique_ptr<Scene> loadSceneText(std::string_view xml, std::string_view fileName, Prefabs& prefabs,
                                     SceneLoadError& error);

}  // namespace gh
