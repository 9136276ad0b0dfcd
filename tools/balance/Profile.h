#pragma once
// A modelled player's speed and care: how long a tap takes after the previous one, how long a new
// order takes to read, how often a tap lands on the wrong item, and how long a tip lies before the
// player notices and taps it. Every time is drawn with a spread of ±jitter around its mean.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh::balance {

struct Profile {
    std::string name;
    double tapSeconds = 0.6;    // from one tap to the next
    double misTapRate = 0.03;   // share of item taps that hit a wrong item
    double readSeconds = 0.8;   // a new order appears → its first tap may come
    double tipDelay = 1.0;      // a tip lands → the player reaches for it
    double jitter = 0.3;        // every time above is drawn uniformly in mean × [1 − j, 1 + j]
};

// casual, average, quick, expert (in that order: slow to fast).
const std::vector<Profile>& namedProfiles();
std::optional<Profile> profileNamed(std::string_view name);

}  // namespace gh::balance
