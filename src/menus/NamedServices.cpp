/*
 * Reaches the in-app store and the rate counter through object, operation and field names, so the
 * callers need neither type. Whatever is not found is skipped without a report.
 */
#include "menus/NamedServices.h"

#include "menus/MainScenePaths.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Value.h"
#include "platform/ui/Button.h"

namespace gh::named {

namespace {

void callIfPresent(const char* objectName, const char* op, const Value& arg = {}) {
    if (GameObject* obj = engine().Find(objectName)) engine().callOnObject(*obj, op, arg);
}

const ClassFieldInfo* classField(const char* typeName, const char* field) {
    return TypeRegistry::instance().findClassField(typeName, field);
}

}  // namespace

void setPricesForInApps() { callIfPresent("AndroidInApps", "SetPriceForInApps"); }

int rateStartCount() {
    const ClassFieldInfo* f = classField("Rate", "appStartedNumber");
    // An unregistered type, a field without a getter and a value that is not a number all end as
    // 0.
    const Value held = f && f->get ? f->get() : Value();
    return held.isNumber() ? static_cast<int>(held.asInt()) : 0;
}

void setRateStartCount(int count) {
    const ClassFieldInfo* f = classField("Rate", "appStartedNumber");
    std::string error;
    // The error text is dropped, so a refused value leaves the counter as it was without a word.
    if (f && f->set) f->set(Value(count), error);
}

}  // namespace gh::named
