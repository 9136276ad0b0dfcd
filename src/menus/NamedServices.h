#pragma once
// The services the menus use from components they cannot name as types yet: the in-app store and
// the rate counter (the object "AndroidInApps" and the class-wide "Rate" fields). This is the one place that
// reaches them by object, type, field and operation name; each becomes a typed call when its
// component is part of the game, and the functions here go with it.
//
// A component that is not in the scene (or a type that is not registered) is no fault: the step is
// skipped, a read gives the stated neutral value.
#include <optional>
#include <string>

namespace gh {
class Button;
class Component;
}  // namespace gh

namespace gh::named {

// --- "AndroidInApps" ---
void setPricesForInApps();

// --- "Rate" (class-wide) ---
int rateStartCount();               // Rate.appStartedNumber; 0 when absent
void setRateStartCount(int count);  // sets Rate.appStartedNumber when the type is registered

}  // namespace gh::named
