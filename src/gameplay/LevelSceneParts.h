#pragma once
// Small scene helpers shared by the level controller's units: children of the button holders and
// trays, pictures and colours of images, buttons' interactivity. Each is null-safe: a null object
// was reported by its lookup, so the step is skipped without a second report.
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLookups.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace gh::sceneparts {

// Child `index` of `holder`, or null: a null holder was reported by its lookup, an index out of
// range is reported by child().
inline GameObject* childOf(const Ref<GameObject>& holder, int index) {
    GameObject* h = holder.get();
    return h ? h->child(index) : nullptr;
}

// The button object of button slot `slot` (the slot's child 0) and its hint arrow (the button's child 0).
inline GameObject* slotButton(const Ref<GameObject>& holder, int slot) {
    GameObject* s = childOf(holder, slot);
    return s ? s->child(0) : nullptr;
}

inline GameObject* hintArrow(const Ref<GameObject>& holder, int slot) {
    GameObject* button = slotButton(holder, slot);
    return button ? button->child(0) : nullptr;
}

inline void setImage(GameObject* obj, const Sprite& picture, std::string_view caller) {
    if (auto* img = lookups::componentOn<Image>(obj, "image", caller)) img->sprite = picture;
}

inline void setImageColor(GameObject* obj, Color c, std::string_view caller) {
    if (auto* img = lookups::componentOn<Image>(obj, "image", caller)) img->color = c;
}

inline void setInteractable(GameObject* obj, bool on, std::string_view caller) {
    if (auto* button = lookups::componentOn<Button>(obj, "button", caller)) button->interactable = on;
}

inline GameObject* below(GameObject* from, std::string_view path, std::string_view caller) {
    return from ? engine().FindBelow(*from, path, caller) : nullptr;
}

// Entry `i` of a picture list, or null when the list is too short (the world dressing reported it).
inline const Sprite* pictureAt(const std::vector<Sprite>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace gh::sceneparts
