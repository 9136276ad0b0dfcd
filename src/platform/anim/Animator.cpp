/*
 * Keeps a clock for the current state and turns it into fired events and written properties.
 * Running state is rebuilt lazily: sync() compares builtFor_ with the controller field and calls
 * restart() when they differ. Each LateUpdate then checks transitions, moves the clock in
 * advance(), which fires events and may hop to further states, and last writes the pose through
 * bindings resolved once per state entry. Events and step keys run game code that can re-enter
 * this object, so generation_ is bumped by every entry, restart and disable, and loops compare it
 * with a saved copy before going on with the old state.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/ReducedMotion.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace gh {

namespace {

// State hops through `next` in one frame; bounds a cycle of zero-length states.
constexpr int kMaxChain = 32;
// Loop cycles whose events one frame fires; bounds a frame far longer than a short loop.
constexpr int kMaxCycles = 1000;

// Points into the component itself, so the result may be used only while that component lives;
// applyTrack checks the Ref beside it first. Null for a null component or one that is neither an
// Image nor a Text.
Color* colorOf(Component* c) {
    if (auto* image = dynamic_cast<Image*>(c)) return &image->color;
    if (auto* text = dynamic_cast<Text*>(c)) return &text->color;
    return nullptr;
}

std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

}  // namespace

void Animator::describe(Binder<Animator>& b) {
    b.field("controller", &Animator::controller);
    b.field("speed", &Animator::speed);
    b.op("Play", &Animator::Play);
}

// ---- queries ----

bool Animator::hasState(std::string_view name) const { return controller.get() && controller.get()->findState(name) >= 0; }

bool Animator::hasBool(std::string_view name) const { return controller.get() && controller.get()->findParam(name) >= 0; }

// Returns a reference, so the case without a state needs a string that outlives the call, hence
// the static empty one.
const std::string& Animator::currentState() const {
    static const std::string none;
    sync();
    return state_ >= 0 ? builtFor_->states()[static_cast<size_t>(state_)].name : none;
}

float Animator::stateTime() const {
    sync();
    return static_cast<float>(time_);
}

// Not clamped: a held state of length 0.25 whose clock has reached 0.5 reads 2. Without a
// controller it reads 0.
float Animator::normalizedTime() const {
    sync();
    if (state_ < 0) return 0.f;
    const float length = builtFor_->states()[static_cast<size_t>(state_)].length;
    return length > 0 ? static_cast<float>(time_ / length) : 1.f;
}

// Uses the same tolerance as advance(): with length 0.25 the state counts as finished from about
// 0.24999 on.
bool Animator::stateFinished() const {
    sync();
    if (state_ < 0) return false;
    const AnimState& st = builtFor_->states()[static_cast<size_t>(state_)];
    return !st.loop && time_ >= st.length - kAnimTimeEpsilon;
}

std::vector<std::pair<std::string, bool>> Animator::bools() const {
    sync();
    std::vector<std::pair<std::string, bool>> out;
    if (!builtFor_) return out;
    // bools_ runs parallel to params(): restart() fills it in that order, and conditions index it
    // by the same number.
    for (size_t i = 0; i < builtFor_->params().size(); ++i) out.emplace_back(builtFor_->params()[i].name, bools_[i] != 0);
    return out;
}

bool Animator::GetBool(const std::string& name) const {
    sync();
    const int p = builtFor_ ? builtFor_->findParam(name) : -1;
    if (p < 0) {
        engine().sceneFault(who(), "GetBool('" + name + "'): " +
                                       (builtFor_ ? "controller '" + builtFor_->name() + "' has no such bool" : "no controller"));
        return false;
    }
    return bools_[static_cast<size_t>(p)] != 0;
}

std::string Animator::who() const { return "Animator on '" + gameObject().path() + "'"; }

// ---- control ----

void Animator::Play(const std::string& state) {
    sync();
    const int s = builtFor_ ? builtFor_->findState(state) : -1;
    if (s < 0) {
        engine().sceneFault(who(), "Play('" + state + "'): " +
                                       (builtFor_ ? "controller '" + builtFor_->name() + "' has no such state" : "no controller"));
        return;
    }
    // Bumps generation_, so when Play is called from an event or a step key, the loop that made
    // the call stops working on the old state.
    enterState(s);
    if (live()) applyPose();
}

void Animator::SetBool(const std::string& name, bool value) {
    sync();
    const int p = builtFor_ ? builtFor_->findParam(name) : -1;
    if (p < 0) {
        engine().sceneFault(who(), "SetBool('" + name + "'): " +
                                       (builtFor_ ? "controller '" + builtFor_->name() + "' has no such bool" : "no controller"));
        return;
    }
    bools_[static_cast<size_t>(p)] = value ? 1 : 0;
    // A changed bool can make or break a condition, so the next check must look at all transitions
    // again, even if this animator is not live now.
    transitionsQuiet_ = false;
    if (live() && checkTransitions() && live()) applyPose();
}

// ---- running state ----

bool Animator::live() const { return builtFor_ && builtFor_ == controller.get() && isActiveAndEnabled(); }

// Run this before reading state_, time_ or bools_: after a controller change or OnDisable they are
// stale until restart() has rebuilt them. It is const because the queries need it too.
void Animator::sync() const {
    if (builtFor_ != controller.get() || (builtFor_ && state_ < 0)) restart();
}

void Animator::restart() const {
    // Entries are pointers to tracks of the earlier controller, meaningless once another one is in
    // use. OnDisable also nulls builtFor_, so a missing target is reported again after the
    // animator is switched back on.
    if (builtFor_ != controller.get()) reported_.clear();
    builtFor_ = controller.get();
    ++generation_;
    boundState_ = -1;
    bindings_.clear();
    time_ = 0;
    startEventsDue_ = true;
    transitionsQuiet_ = false;
    enteredFrame_ = Engine::exists() ? engine().frameCount() : 0;
    if (!builtFor_) {
        state_ = -1;
        bools_.clear();
        armed_.clear();
        return;
    }
    state_ = builtFor_->defaultState();
    bools_.clear();
    for (const auto& p : builtFor_->params()) bools_.push_back(p.defaultValue ? 1 : 0);
    // Every transition starts armed, so a condition that already holds with the default bools,
    // such as "!IsOpen" with IsOpen false, can fire at the first check.
    armed_.assign(builtFor_->transitions().size(), 1);
}

// Does not write the pose or fire events; callers do that. The order of calls matters only in that
// startEventsDue_ must be consumed by the next fireEvents(), which then includes events at 0.
void Animator::enterState(int state) {
    state_ = state;
    time_ = 0;
    startEventsDue_ = true;
    transitionsQuiet_ = false;
    enteredFrame_ = engine().frameCount();
    ++generation_;
    // Forces bindTracks() even when the same state is entered again, so targets are looked up
    // afresh and step keys are written once more.
    boundState_ = -1;
}

void Animator::OnEnable() {
    sync();
    if (!builtFor_) return;
    // The state may have been entered in an earlier frame while inactive; marking this frame keeps
    // its clock at rest until the next one.
    enteredFrame_ = engine().frameCount();
    checkTransitions();
    if (live()) applyPose();
}

void Animator::OnDisable() {
    // Back to the default state with default bools; rebuilt on the next use.
    builtFor_ = nullptr;
    // The controller field stays set, so its mismatch with the null builtFor_ makes the next
    // sync() restart from the defaults.
    state_ = -1;
    transitionsQuiet_ = false;
    ++generation_;
}

// Fires at most one transition per call and returns true if a state was entered. The caller must
// have synced to a non-null controller.
bool Animator::checkTransitions() {
    if (transitionsQuiet_) return false;
    const auto& transitions = builtFor_->transitions();
    std::vector<char>& holds = holds_;
    holds.assign(transitions.size(), 1);
    for (size_t i = 0; i < transitions.size(); ++i) {
        for (const auto& c : transitions[i].when)
            if ((bools_[static_cast<size_t>(c.param)] != 0) != c.expected) holds[i] = 0;
        // A condition seen false gives its transition a new edge. This pass covers all transitions
        // before any fires, since the second loop returns early and would otherwise miss some.
        if (!holds[i]) armed_[i] = 1;
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimTransition& t = transitions[i];
        // A transition whose `from` does not match keeps its edge, so it can still fire later when
        // that state is reached with the condition still true.
        if (!holds[i] || !armed_[i] || (t.from >= 0 && t.from != state_)) continue;
        armed_[i] = 0;
        if (t.to == state_) continue;
        enterState(t.to);
        return true;
    }
    // Reached only when nothing fired. With bools and state unchanged, a second check would give
    // the same result, so LateUpdate skips it.
    transitionsQuiet_ = true;
    return false;
}

void Animator::LateUpdate() {
    sync();
    if (!builtFor_) return;
    if (!transitionsQuiet_) checkTransitions();
    const Engine& e = engine();
    // Negative speeds become 0, so the clock never runs backwards and fireEvents() can rely on
    // from <= to.
    const float factor = speed > 0.f ? speed : 0.f;
    // A state entered in this frame, also by the check just above, gets a step of 0: its events at
    // 0 fire and its first frame shows, but time starts next frame.
    const double dt = enteredFrame_ == e.frameCount() ? 0.0 : static_cast<double>(e.deltaTime()) * factor;
    const AnimState& st = builtFor_->states()[static_cast<size_t>(state_)];
    // The length is compared without tolerance, because a clock just short of it still has a
    // slightly different pose to come. Pending start events rule this path out, or a zero-length
    // state would never fire its events at 0.
    if (!st.loop && st.next < 0 && !startEventsDue_ && time_ >= st.length) {
        // A held state that has ended: its time only grows, no event lies ahead (they are all at
        // or before its length) and its pose is that of its end.
        time_ += dt;
        // The engine runs LateUpdate while the animator is active and enabled, sync() matched the
        // controller, and nothing has run since that could change either.
        assert(live());
        const float t = poseTime(st);
        // The pose time can still change here, since a `motion` state drops to 0 when reduced
        // motion is turned on. The tree version guards the raw pointers in held_.
        if (heldValid_ && heldGeneration_ == generation_ && heldAt_ == t && heldTree_ == e.treeVersion()) {
            for (const HeldWrite& w : held_) *w.at = w.value;
            return;
        }
        holdPose(t, e);
        return;
    }
    const auto keep = controller.data;  // an event may set another controller
    advance(dt);
    if (live()) applyPose();
}

void Animator::advance(double dt) {
    for (int hop = 0;; ++hop) {
        const AnimState& st = builtFor_->states()[static_cast<size_t>(state_)];
        const double from = time_, to = time_ + dt;
        const bool ends = !st.loop && st.next >= 0 && to >= st.length - kAnimTimeEpsilon;
        // At the hop limit even an ending state just takes its time and returns, so a cycle of
        // zero-length states goes on in the next frame instead of looping forever.
        if (!ends || hop >= kMaxChain) {
            time_ = to;
            if (fireEvents(st, from, to) || !live() || hop >= kMaxChain) return;
            // An event played another state: it starts now, so its events at 0 fire in this step.
            dt = 0;
            continue;
        }
        time_ = st.length;
        if (fireEvents(st, from, st.length)) {
            // The end may be reached up to the tolerance early, which would make the remainder
            // slightly negative.
            dt = std::max(0.0, to - st.length);
            enterState(st.next);
        } else if (!live()) {
            // Both failure branches skip st.next: either the animator stopped, or an event already
            // chose another state, which must not be overridden.
            return;
        } else {
            dt = 0;
        }
    }
}

bool Animator::fireEvents(const AnimState& st, double from, double to) {
    // Cleared before any handler runs, so a handler that enters a state can set it again for that
    // state.
    const bool fromStart = std::exchange(startEventsDue_, false);
    if (st.events.empty()) return true;
    const std::uint64_t generation = generation_;
    auto inWindow = [&](double at, double end) {
        // The start of the window is open, because an event there was fired by the step that ended
        // at that time; only a fresh state includes it. Both ends use the same tolerance, so
        // consecutive windows neither repeat nor drop an event.
        return (fromStart ? at >= from - kAnimTimeEpsilon : at > from + kAnimTimeEpsilon) && at <= end + kAnimTimeEpsilon;
    };
    if (!st.loop) {
        const double end = std::min(to, static_cast<double>(st.length));
        for (const auto& ev : st.events)
            if (inWindow(ev.time, end) && !fireOne(st, ev, generation)) return false;
        return true;
    }
    const double length = st.length;
    // Times here are unwrapped. With length 2, from 3.5 and to 6.1, cycles 1 to 3 are visited: an
    // event at 0.5 fires once, at 4.5, and one at 0 fires twice, at 4 and 6.
    double cycle = fromStart ? 0.0 : std::floor(from / length);
    for (int n = 0; cycle * length <= to + kAnimTimeEpsilon && n < kMaxCycles; ++n, cycle += 1.0)
        for (const auto& ev : st.events)
            if (inWindow(cycle * length + ev.time, to) && !fireOne(st, ev, generation)) return false;
    return true;
}

bool Animator::fireOne(const AnimState& st, const AnimEvent& ev, std::uint64_t generation) {
    // The handler may switch this animator off; say what fired before calling it.
    const std::string where = "Animation event '" + ev.op + "' at " + seconds(ev.time) + " s of state '" + st.name +
                              "' (controller '" + controller.name + "') on '" + gameObject().path() + "'";
    if (!engine().callOnObject(gameObject(), ev.op, ev.arg))
        logger().error(where + ": no component of the object has that operation");
    // False tells the callers to leave st alone: the handler entered a state, even the same one
    // again, or this animator is no longer live.
    return generation_ == generation && live();
}

// ---- pose ----

float Animator::poseTime(const AnimState& st) const {
    // Only the pose is stilled under reduced motion; the clock runs on, so events and `next` keep
    // their timing. A loop wraps: length 2 at time 5 gives 1.
    return st.motion && reducedMotion() ? 0.f
           : st.loop ? static_cast<float>(std::fmod(time_, static_cast<double>(st.length)))
                     : static_cast<float>(std::min(time_, static_cast<double>(st.length)));
}

// applyPose() does the writing while put() records each number and its address. Tracks that write
// by other means clear recordable_, so a state with a localPosition or fill track comes through
// here every held frame.
void Animator::holdPose(float t, const Engine& e) {
    const std::uint64_t tree = e.treeVersion();
    held_.clear();
    recording_ = true;
    recordable_ = true;
    const std::uint64_t generation = generation_;
    applyPose();
    recording_ = false;
    // A step key written now ran code: its effects are not known to stay, so the pose is kept
    // from the next frame on, when that key has nothing new to write.
    heldValid_ = recordable_ && generation_ == generation && e.treeVersion() == tree;
    heldGeneration_ = generation;
    heldAt_ = t;
    heldTree_ = tree;
}

void Animator::applyPose() {
    std::shared_ptr<const AnimationController> keep;  // taken before a step key is written
    const AnimState& st = builtFor_->states()[static_cast<size_t>(state_)];
    // Targets are resolved only here, so one that is missing now stays unresolved until the state
    // is entered again.
    if (boundState_ != state_) bindTracks(st);
    const float t = poseTime(st);
    const std::uint64_t generation = generation_;
    for (size_t i = 0; i < st.tracks.size(); ++i) {
        if (bindings_[i].lastKeyHeld && t >= 0.f) continue;
        // Writing a step key may switch this animator off or make it play another state; writing
        // numbers runs no code.
        if (applyTrack(st.tracks[i], bindings_[i], t, keep) && (generation_ != generation || !live())) return;
    }
}

// Resolves each track's object and component. A track that cannot be resolved keeps its default
// Binding, which applyTrack() skips, so the other tracks still play.
void Animator::bindTracks(const AnimState& st) {
    boundState_ = state_;
    bindings_.assign(st.tracks.size(), Binding{});
    for (size_t i = 0; i < st.tracks.size(); ++i) {
        const AnimTrack& track = st.tracks[i];
        Binding& b = bindings_[i];
        b.step = isStepProperty(track.property);
        // As keyAt reads it at time 0: no key lies after 0 + epsilon.
        b.keyOnceForAll = b.step && !track.keys.empty() && !(track.keys.back().time > 0.f + kAnimTimeEpsilon);
        auto missing = [&](const std::string& what) {
            // Reported once per track, not at every entry of the state, by remembering the track's
            // address.
            if (track.optional || std::find(reported_.begin(), reported_.end(), &track) != reported_.end()) return;
            reported_.push_back(&track);
            engine().sceneFault(who(), "state '" + st.name + "' of controller '" + controller.name + "': " + what);
        };
        const std::string prop(animPropertyName(track.property));
        GameObject* target = track.path.empty() ? &gameObject() : engine().FindBelow(gameObject(), track.path);
        if (!target) {
            missing("no object '" + track.path + "' for its " + prop + " track");
            continue;
        }
        Component* c = nullptr;
        std::string wanted = track.componentType;
        switch (track.property) {
            case AnimProperty::Color:
            case AnimProperty::Alpha:
            case AnimProperty::Fade:
                if (wanted.empty()) {
                    c = target->GetComponent<Image>();
                    if (!c) c = target->GetComponent<Text>();
                    wanted = "Image or Text";
                } else {
                    c = target->componentByType(wanted);
                }
                break;
            case AnimProperty::Fill:
            case AnimProperty::Sprite:
                c = target->GetComponent<Image>();
                wanted = "Image";
                break;
            case AnimProperty::Enabled: c = target->componentByType(wanted); break;
            // Position, scale, rotation and active tracks act on the object itself and need no
            // component.
            default:
                b.target.reset(target);
                b.resolved = true;
                continue;
        }
        if (!c) {
            missing("'" + target->path() + "' has no " + wanted + " for its " + prop + " track");
            continue;
        }
        b.target.reset(target);
        b.component.reset(c);
        b.color = colorOf(c);
        b.image = dynamic_cast<Image*>(c);
        b.resolved = true;
    }
}

bool Animator::applyTrack(const AnimTrack& track, Binding& b, float t, std::shared_ptr<const AnimationController>& keep) {
    GameObject* o = b.resolved ? b.target.get() : nullptr;
    if (!o) return false;
    // posedAt starts at -1 and pose times are not negative, so the first pose after binding is
    // always written.
    const bool again = t == b.posedAt;
    b.posedAt = t;
    if (b.step) {
        // The key of the same time was written then, or there was none.
        if (again) return false;
        const int k = track.keyAt(t);
        // Before the first key there is nothing to write, and a key already in effect is not
        // written again, which leaves the property free for other code in between.
        if (k < 0 || k == b.appliedKey) return false;
        b.appliedKey = k;  // before the write: it may re-enter this animator
        b.lastKeyHeld = b.keyOnceForAll && k + 1 == static_cast<int>(track.keys.size());
        // The write may set another controller; this keeps the old one, and with it the track and
        // key in use, alive until applyPose() returns. It is taken only when a step key is
        // written.
        if (!keep) keep = controller.data;
        recordable_ = false;
        const AnimKey& key = track.keys[static_cast<size_t>(k)];
        if (track.property == AnimProperty::Active) {
            o->SetActive(key.value[0] != 0.f);
        } else if (track.property == AnimProperty::Sprite) {
            if (b.component) {
                if (Image* image = b.image) image->SetSprite(key.text);
            }
        } else if (Component* c = b.component.get()) {
            c->setEnabled(key.value[0] != 0.f);
        }
        return true;
    }
    if (!again) b.posed = track.numbersAt(t);
    const auto& v = b.posed;
    // The colour and the image belong to the bound component: written only while it lives.
    Color* color = b.color && b.component ? b.color : nullptr;
    switch (track.property) {
        case AnimProperty::Position:
            put(o->rect.anchoredPosition.x, v[0]);
            put(o->rect.anchoredPosition.y, v[1]);
            break;
        case AnimProperty::LocalPosition: {
            // Measured from the parent's rectangle, which code may change: not a number to keep.
            recordable_ = false;
            Vec3 p = o->localPosition();
            p.x = v[0];
            p.y = v[1];
            if (track.width == 3) p.z = v[2];
            o->setLocalPosition(p);
            break;
        }
        case AnimProperty::Scale:
            put(o->localScale.x, v[0]);
            // A single number scales x and y alike, so "0.85" gives 0.85 for both; z is written
            // only when three numbers are given.
            put(o->localScale.y, track.width == 1 ? v[0] : v[1]);
            if (track.width == 3) put(o->localScale.z, v[2]);
            break;
        case AnimProperty::Rotation: put(o->rotation, v[0]); break;
        case AnimProperty::Color:
            if (color) {
                put(color->r, v[0]);
                put(color->g, v[1]);
                put(color->b, v[2]);
                put(color->a, v[3]);
            }
            break;
        case AnimProperty::Alpha:
            if (color) put(color->a, v[0]);
            break;
        case AnimProperty::Fade:
            // The base is the first alpha seen, not the current one: from 0.5, a fade of 0.4 gives
            // 0.2 in every frame, where multiplying the current alpha would shrink it to 0.08 in
            // the second.
            if (color) put(color->a, fadeBase(*b.component.get(), color->a) * v[0]);
            break;
        case AnimProperty::Fill:
            recordable_ = false;  // written through its range check
            if (b.image && b.component) b.image->fillAmount = v[0];
            break;
        default: break;
    }
    return false;
}

// Bases outlive state changes, restarts and disabling, so a fade begun again does not take a
// half-faded alpha as its base. Entries of dead components are dropped only when a new one is
// added.
float Animator::fadeBase(Component& c, float current) {
    for (const auto& f : fadeBases_)
        if (f.component.get() == &c) return f.alpha;
    std::erase_if(fadeBases_, [](const FadeBase& f) { return !f.component; });
    fadeBases_.push_back(FadeBase{Ref<Component>(&c), current});
    return current;
}

}  // namespace gh
