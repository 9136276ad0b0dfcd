#pragma once
// bitCast<To>(from): the object representation of one trivially copyable value read as another of the
// same size, as std::bit_cast does (which not every standard library the game is built with has).
#include <type_traits>

namespace gh {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast: the two types differ in size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "bitCast: both types must be trivially copyable");
    return __builtin_bit_cast(To, from);
}

}  // namespace gh
