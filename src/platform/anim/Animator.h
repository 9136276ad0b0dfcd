#pragma once
// Animator: plays the states of an animation controller (AnimationController.h) on its object and
// the children below it.
//
// Scene fields:  controller  name of data/anim/NAME.xml ("" = none; a broken file fails the load)
//                speed       factor on game time (1 = normal, 0 freezes; below 0 counts as 0); a
//                            frozen animator still writes its pose, and a state it enters still
//                            fires its events at 0
//                enabled     (the component flag) a disabled animator does nothing at all
// Scene operation:  Play (text: state name).
//
// Time. In LateUpdate a live animator (object active, component enabled) advances its state by
// engine().deltaTime() × speed, fires the events passed, and writes the pose of the state's time:
// number tracks every frame (so the animator owns the properties the current state animates),
// step tracks whenever the key in effect changes (so code may change those between keys). Only the
// current state's tracks are written; there is no blending between states.
// A state entered during a frame (Play from Update or an event, a transition) shows its time-0
// pose at once and starts advancing in the next frame's animator step; one entered between frames
// advances in the next frame. A non-looping state stops at its length and holds its last frame,
// or enters `next` carrying the time left over, so chained states keep time; looping states wrap.
//
// Events fire exactly once each time the state's time passes them, in time order, however long the
// frame: a frame that passes several fires them all, a loop wrap fires the next cycle's, and an
// event at 0 fires when the state starts (in the animator step of that frame). An event calls its
// operation on every component of the animator's object (engine().callOnObject); one that no
// component has is logged as an error. An event that changes this animator's state (Play, a bool),
// or deactivates or destroys its object, ends the firing of the old state's events.
//
// Transitions are checked when a bool is set and in every animator step, in file order: the first
// whose `from` matches the current state (or is "*") and whose condition holds fires, once per
// condition edge: after firing it waits until its condition has been false again. A transition
// into the state already playing does not re-enter it (and uses up its edge).
//
// Activation. When the animator stops being live (its object is deactivated, the component is
// disabled, the object is destroyed) it goes back to its controller's default state at time 0 with
// every bool at its default, as common engines do. Bools set and states played while it is not live
// are kept and take effect when it becomes live; it then shows that state's first frame at once.
// A controller change (the field set again) also restarts it from the default state.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationController.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;
class Engine;
class Image;

class Animator final : public Component {
public:
    static void describe(Binder<Animator>& b);

    ControllerRef controller;
    float speed = 1.f;

    // Starts `state` from its beginning (even when it is the current one) and shows its first
    // frame at once. An unknown state (or no controller) is a scene fault naming the object and
    // the state, and changes nothing.
    void Play(const std::string& state);

    // Bool parameters. An unknown name is a scene fault: SetBool changes nothing, GetBool is false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool hasBool(std::string_view name) const;
    // Every bool with its current value, in file order.
    std::vector<std::pair<std::string, bool>> bools() const;

    bool hasState(std::string_view name) const;
    // Name of the current state; empty without a controller. Valid until the controller changes.
    const std::string& currentState() const;
    // Seconds since the current state started (speed applied; keeps growing after a non-looping
    // state has ended and across loops).
    float stateTime() const;
    // stateTime / length: 1 at the end of a non-looping state, 2.5 halfway through a loop's third
    // cycle. A zero-length state reads 1.
    float normalizedTime() const;
    // A non-looping state has reached its length.
    bool stateFinished() const;
    const AnimationController* controllerData() const { return controller.get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // A track's resolved target: the object, and the component for colour, fill, sprite, enabled.
    struct Binding {
        Ref<GameObject> target;
        Ref<Component> component;
        Color* color = nullptr;  // the component's colour (image or label), found once; valid while it lives
        Image* image = nullptr;  // the component as an image (fill, sprite tracks)
        int appliedKey = -1;  // step tracks: the key last written (-1 = none yet)
        bool resolved = false;
        bool step = false;    // a step track (isStepProperty)
        // A step track whose keys are all at 0: its last key holds at every time from 0 on, so
        // once written it has nothing more to write (keyOnceForAll), while the time is not negative.
        bool keyOnceForAll = false;
        bool lastKeyHeld = false;
        // The state time this track was last posed at, and its numbers then: a track is a pure
        // function of the time, so a pose at the same time (an ended state held, a frozen animator)
        // writes the same numbers again and a step track has nothing new to write.
        float posedAt = -1.f;
        std::array<float, 4> posed{};
    };
    // The alpha an image or label had when this animator first faded it.
    struct FadeBase {
        Ref<Component> component;
        float alpha = 1.f;
    };

    bool live() const;
    // Rebuilds the running state when the controller differs from the one it was built for.
    void sync() const;
    void restart() const;
    void enterState(int state);
    bool checkTransitions();
    void advance(double dt);
    // Fires the state's events in (from, to] (or [0, to] when its start events are due). False when
    // an event changed the state or stopped this animator.
    bool fireEvents(const AnimState& st, double from, double to);
    bool fireOne(const AnimState& st, const AnimEvent& ev, std::uint64_t generation);
    void applyPose();
    // The pose of an ended state at pose time t written afresh, its writes kept (held_) when they
    // can be written again as they are in the frames it holds.
    void holdPose(float t, const Engine& engine);
    float poseTime(const AnimState& st) const;
    // A number written by a track; kept while a pose to be held is written.
    void put(float& at, float value) {
        at = value;
        if (recording_) held_.push_back(HeldWrite{&at, value});
    }
    void bindTracks(const AnimState& st);
    // True when it wrote a step key, which runs game code (activation, a sprite, a component's flag).
    bool applyTrack(const AnimTrack& track, Binding& b, float t, std::shared_ptr<const AnimationController>& keep);
    float fadeBase(Component& c, float current);
    std::string who() const;

    // The running state, rebuilt lazily from the controller (hence mutable: readers see the
    // default state of a freshly set controller).
    mutable const AnimationController* builtFor_ = nullptr;
    mutable std::vector<char> bools_;
    mutable std::vector<char> armed_;       // per transition: its condition has an unused edge
    std::vector<char> holds_;               // per transition: its condition holds now (scratch, kept to spare a frame's allocation)
    mutable int state_ = -1;
    mutable double time_ = 0;               // seconds since the state started
    mutable bool startEventsDue_ = false;   // the events at 0 of a just-entered state have not fired
    // The last transition check fired nothing and neither a bool nor the state changed since: a
    // check now would find the same and change nothing.
    mutable bool transitionsQuiet_ = false;
    mutable std::uint64_t enteredFrame_ = 0;
    mutable std::uint64_t generation_ = 0;  // bumped by every state entry and restart
    mutable std::vector<Binding> bindings_; // per track of the current state
    mutable int boundState_ = -1;
    std::vector<FadeBase> fadeBases_;
    // The numbers an ended state's pose writes, in track order. The same state entry (generation) at
    // the same pose time writes the same numbers to the same places, and the places live while the
    // tree is unchanged (Engine::treeVersion), so they are written again as they are.
    struct HeldWrite {
        float* at;
        float value;
    };
    std::vector<HeldWrite> held_;
    std::uint64_t heldGeneration_ = 0;
    std::uint64_t heldTree_ = 0;
    float heldAt_ = -1.f;
    bool heldValid_ = false;
    bool recording_ = false;
    bool recordable_ = false;  // every write of the pose being kept depends on the time alone
    mutable std::vector<const AnimTrack*> reported_;  // tracks whose missing target was already logged
};

}  // namespace gh
