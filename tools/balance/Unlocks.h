#pragma once
// What arrives at a career level, by the game's own level rules: a new item (ingredient, side food,
// power-up) or a new challenge (customer kind, taller burgers).
#include <string>

namespace gh::balance {

struct Arrival {
    bool item = false;       // an ingredient, side food or power-up
    bool challenge = false;  // a customer kind or taller burgers
};
Arrival arrivalAt(int level);
// Short words for the report ("tomato, 6 layers"); empty when nothing arrives.
std::string arrivalText(int level);

}  // namespace gh::balance
