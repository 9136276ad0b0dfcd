#pragma once
// Who pays the player for a watched rewarded video. The menu controller of the scene (on "Canvas")
// implements it; the ad layer sits below the menus and finds it through this interface.

namespace gh {

class RewardReceiver {
public:
    // Grants `ammount` coins with the counting coin display, stored at once.
    virtual void AddCoins(int ammount) = 0;

protected:
    ~RewardReceiver() = default;
};

}  // namespace gh
