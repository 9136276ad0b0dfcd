#pragma once
// AnimationController: the parsed, immutable form of one animation controller file,
// data/anim/NAME.xml, shared by every Animator that names it.
//
//   <controller name="Panel" default="Closed">           name: optional, must equal the file name;
//                                                        default: the starting state (else the first)
//     <bool name="IsOpen" default="false"/>              a bool parameter (default false)
//     <state name="Opening" length="0.25" loop="false" next="Open">
//       <track path="Window/#0" property="scale" ease="outBack" optional="false">
//         <key t="0" v="0.85,0.85"/>                     t: seconds from the state's start
//         <key t="0.25" v="1,1" ease="linear"/>          ease: this key's segment (else the track's)
//       </track>
//       <event t="0.25" op="OnOpened" arg="text"/>       calls op on the animator's object
//     </state>
//     <transition from="Closed" to="Opening" when="IsOpen"/>
//     <transition from="*" to="Closed" when="!IsOpen &amp; Ready"/>   "*" = from any state
//   </controller>
//
// States. `length` is in seconds (default: the latest key or event time). A looping state wraps
// (it needs a length above 0); a non-looping one stops at its length and then either holds its
// last frame or, with `next`, goes on to that state. An event may sit anywhere in 0..length.
//
// Tracks. `path` is a child path below the animator's object ("" = the object itself, "#N" picks
// child N, inactive children included). Properties and key values:
//   position        anchored position of the rectangle            "x,y"
//   localPosition   local position                                "x,y" (z kept) or "x,y,z"
//   scale           local scale                                   "s" (x and y), "x,y" or "x,y,z"
//   rotation        degrees, counter-clockwise, interpolated as plain numbers    "r"
//   color           colour of the Image (or, without one, the Text)   "#rrggbb[aa]" or "r,g,b[,a]"
//   alpha           only the alpha of that colour                 "a" (0..1)
//   fade            alpha as a fraction of the alpha that colour had when this animator first
//                   animated it, so one controller fades images of any authored opacity (a copy
//                   made by Instantiate starts from the alpha the copy was made with)   "f"
//   fill            fill amount of the Image                      "f" (0..1)
//   active          the target's active flag (step)               "true" / "false"
//   sprite          picture name of the Image (step)              "ui/panel" ("" = none)
//   enabled:Type    enabled flag of the target's component Type (step)   "true" / "false"
// color, alpha and fade take an optional ":Image" or ":Text" to pick the component. Before its
// first key a number track holds the first key's value and after the last key the last one; step
// tracks (active, sprite, enabled) leave their property alone before their first key. A track with
// optional="true" skips a target or component that is missing instead of reporting it.
//
// Transitions. `when` is one or more conditions joined by '&': "Name" (the bool is set) or "!Name"
// (it is clear). Checked in file order; see Animator.h for when they fire.
//
// Every error in a file (unknown element, attribute, property, ease or state name, a bad number,
// keys out of order, a time outside the state) is reported with the file name, the line and the
// offending name; a file with an error yields no controller at all.
//
// data/anim/Panel.xml is the shared open/close controller of menus and pop-ups (see its comment).
//
// Threading: controllers are loaded and cached on the frame-loop thread.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Easing.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Value.h"

namespace gh {

// Times closer than this (seconds) count as equal: a frame that reaches a key or event time up to
// this much early has reached it, so sums of frame steps never miss a boundary by rounding.
inline constexpr double kAnimTimeEpsilon = 1e-5;

struct AnimationError {
    std::string file;  // file name without folders ("Panel.xml")
    int line = 0;      // 1-based; 0 when the error concerns the whole file
    std::string message;
    std::string text() const;  // "Panel.xml:12: unknown property 'scal' in state 'Closed'"
};

enum class AnimProperty { Position, LocalPosition, Scale, Rotation, Color, Alpha, Fade, Fill, Active, Sprite, Enabled };

// The file name of a property ("localPosition").
std::string_view animPropertyName(AnimProperty p);
// Active, sprite and enabled tracks jump from key to key instead of interpolating.
bool isStepProperty(AnimProperty p);

struct AnimKey {
    float time = 0;                 // seconds from the state's start
    std::array<float, 4> value{};   // numbers; a bool is 0 or 1
    std::string text;               // sprite tracks: the picture name
    Ease ease = Ease::Linear;       // easing of the segment from this key to the next
};

struct AnimTrack {
    std::string path;               // below the animator's object; "" = the object itself
    AnimProperty property = AnimProperty::Position;
    std::string componentType;      // enabled:Type, color:Text …; empty = the property's default
    int width = 1;                  // numbers per key (1..4)
    bool optional = false;
    std::vector<AnimKey> keys;      // at least one, in time order
    int line = 0;                   // where the track is written, for messages

    // Index of the last key at or before `t` (seconds); -1 before the first key.
    int keyAt(float t) const;
    // Interpolated numbers at `t`, eased per segment; held before the first and after the last key.
    std::array<float, 4> numbersAt(float t) const;
};

struct AnimEvent {
    float time = 0;                 // seconds from the state's start
    std::string op;                 // operation called on the components of the animator's object
    Value arg;                      // the text of `arg`, or null when the attribute is absent
    int line = 0;
};

struct AnimState {
    std::string name;
    float length = 0;               // seconds
    bool loop = false;
    bool motion = false;            // decorative: still under reduced motion (ReducedMotion.h)
    int next = -1;                  // state index entered when a non-looping state ends; -1 = hold
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in time order (file order among equal times)
};

struct AnimCondition {
    int param = 0;                  // index into params()
    bool expected = true;           // "!Name" expects false
};

struct AnimTransition {
    int from = -1;                  // state index; -1 = any state
    int to = 0;
    std::vector<AnimCondition> when;  // all must hold
    int line = 0;
};

struct AnimParam {
    std::string name;
    bool defaultValue = false;
};

class AnimationController {
public:
    // Parses controller text; `fileName` names the file in messages and its stem is the controller's
    // name. Null with `error` filled when the data is wrong.
    static std::shared_ptr<const AnimationController> parse(std::string_view xml, std::string_view fileName,
                                                            AnimationError& error);
    // data/anim/NAME.xml of the running engine. Parsed once and cached by file; a file changed on
    // disk since it was cached is parsed again. Failures are not cached.
    static std::shared_ptr<const AnimationController> load(std::string_view name, AnimationError& error);
    static std::shared_ptr<const AnimationController> loadFile(const std::filesystem::path& file,
                                                               AnimationError& error);
    // Forgets every cached controller (animators keep the ones they hold).
    static void clearCache();

    const std::string& name() const { return name_; }
    int defaultState() const { return defaultState_; }
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimParam>& params() const { return params_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    // Index by name, or -1.
    int findState(std::string_view name) const;
    int findParam(std::string_view name) const;

private:
    friend class AnimationParser;
    std::string name_;
    int defaultState_ = 0;
    std::vector<AnimState> states_;
    std::vector<AnimParam> params_;
    std::vector<AnimTransition> transitions_;
};

// The `controller` field of an Animator: the controller's name in scene data. Setting the field
// loads the controller; a missing or broken file makes the assignment fail with the file's error
// (so a scene naming it does not load), and the error is logged.
struct ControllerRef {
    std::string name;                                   // empty = no controller
    std::shared_ptr<const AnimationController> data;    // shared with the cache and other animators
    const AnimationController* get() const { return data.get(); }
};

template <>
struct FieldTraits<ControllerRef> {
    static const char* name() { return "controller"; }
    static Value toValue(const ControllerRef& c) { return Value(c.name); }
    static bool fromValue(const Value& v, ControllerRef& out, const FieldContext& ctx, std::string& err);
};

}  // namespace gh
