#pragma once
// What the gameplay components ask of one another, typed: the level clock (LevelTimer on
// "LevelTimer"), the customer's patience (CustomerTimer on "CustomerTimerBar") and the order loop
// (LevelGenerator on "LevelGenerator"). Callers find these through their scene objects with
// lookups::componentOn<...>(), so each component can be exercised against a stand-in of the others.

namespace gh {

class LevelClockControl {
public:
    virtual void StartLevelTimer() = 0;             // the level starts: the clock ticks
    virtual void StartTimerDecreaseForTut() = 0;    // the tips tutorial ended: the clock ticks again
    virtual void StopTimerDecrease() = 0;           // the tips tutorial holds the clock
    virtual void AddOrRemoveTime(int seconds) = 0;  // Time Attack: ± seconds

protected:
    ~LevelClockControl() = default;
};

class CustomerPatienceControl {
public:
    // The patience timer goes on after a pause, a freeze or the tips tutorial.
    virtual void ContinueCustomerTimer() = 0;

protected:
    ~CustomerPatienceControl() = default;
};

class OrderLoopControl {
public:
    // The current order is replaced by a new one (a customer left unserved).
    virtual void GenerateNewOrder() = 0;

protected:
    ~OrderLoopControl() = default;
};

}  // namespace gh
