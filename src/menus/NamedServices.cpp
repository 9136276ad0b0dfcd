#include "menus/NamedServices.h"

#include "menus/MainScenePaths.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Value.h"
#include "platform/ui/Button.h"

namespace gh::named {

namespace {

Component* component(const char* objectName, const char* typeName) {
    GameObject* obj = engine().Find(objectName);
    return obj ? obj->componentByType(typeName) : nullptr;
}

void callIfPresent(const char* objectName, const char* op, const Value& arg = {}) {
    if (GameObject* obj = engine().Find(objectName)) engine().callOnObject(*obj, op, arg);
}

Value fieldOf(const Component* c, const char* field) {
    if (!c) return {};
    const FieldInfo* f = c->type().findField(field);
    return f ? f->get(*c) : Value();
}

const ClassFieldInfo* classField(const char* typeName, const char* field) {
    return TypeRegistry::instance().findClassField(typeName, field);
}

}  // namespace

void setPricesForInApps() { callIfPresent("AndroidInApps", "SetPriceForInApps"); }

int rateStartCount() {
    const ClassFieldInfo* f = classField("Rate", "appStartedNumber");
    const Value held = f && f->get ? f->get() : Value();
    return held.isNumber() ? static_cast<int>(held.asInt()) : 0;
}

void setRateStartCount(int count) {
    const ClassFieldInfo* f = classField("Rate", "appStartedNumber");
    std::string error;
    if (f && f->set) f->set(Value(count), error);
}

bool promotionActive() {
    const Value data = fieldOf(component("Crosspromotion", "Crosspromotion"), "promotionData");
    const Value* active = data.find("promotionActive");
    return active && ((active->isNumber() && active->asInt() == 1) || (active->isString() && active->asString() == "On"));
}

Component* promotionMenus() {
    GameObject* canvas = engine().Find(scenepaths::kPromotionCanvas);
    return canvas ? canvas->componentByType("CrosspromotionMenuManager") : nullptr;
}

Button* promotionButton(const Component* promotionMenus, const char* field) {
    const Value v = fieldOf(promotionMenus, field);
    GameObject* obj = v.isObject() ? v.asObject() : nullptr;
    return obj ? obj->GetComponent<Button>() : nullptr;
}

void showPromotionInterstitial() {
    if (GameObject* view = engine().Find(scenepaths::kPromotionInterstitialView))
        engine().callOnObject(*view, "ShowPromotionInterstital", {});
}

}  // namespace gh::named
