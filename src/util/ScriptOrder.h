#pragma once
// ScriptOrder: a class-level marker carrying one int, the order in which an engine that honours it
// would run the class's frame hooks relative to others. This engine runs components in scene order
// and never reads it; it is kept so that a class can state its intended order where it is declared:
//
//     class SplashScene final : public Component {
//     public:
//         static constexpr ScriptOrder scriptOrder{-100};
//         ...
//     };
//
// scriptOrderOf<T>() reads the marker at compile time and gives 0 for a class without one.
#include <concepts>

namespace gh {

struct ScriptOrder {
    int order = 0;
    constexpr explicit ScriptOrder(int o) : order(o) {}
};

template <class T>
constexpr int scriptOrderOf() {
    if constexpr (requires {
                      { T::scriptOrder } -> std::convertible_to<ScriptOrder>;
                  })
        return ScriptOrder(T::scriptOrder).order;
    else
        return 0;
}

}  // namespace gh
