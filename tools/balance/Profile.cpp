/*
 * Serves one static table of players, whose rows set only name, tap time and mis-tap rate, and
 * finds one by exact name.
 */
#include "Profile.h"

namespace gh::balance {

const std::vector<Profile>& namedProfiles() {
    static const std::vector<Profile> profiles{
        {"casual", 0.9, 0.06},
        {"average", 0.6, 0.03},
        {"quick", 0.4, 0.03},
        {"expert", 0.3, 0.01},
    };
    return profiles;
}

std::optional<Profile> profileNamed(std::string_view name) {
    for (const Profile& p : namedProfiles())
        if (p.name == name) return p;
    return std::nullopt;
}

}  // namespace gh::balance
