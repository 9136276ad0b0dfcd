/*
 * Runs the lifecycle, sequences and delayed calls of one component. The run functions move the
 * state forward and call the private hooks, each guarded so that a repeated call does nothing.
 * Sequences are held as coroutine handles owned by this component and resumed through
 * resumeGuarded, which copes with a sequence that stops itself. Delayed calls are stored with an
 * absolute game time and go through the same named operation path as a direct call. The engine
 * steps both once it has been told of them through listPending.
 */
#include "platform/scene/Component.h"

#include <algorithm>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"

namespace gh {

namespace {
// Tolerance for summed frame times: a call due at 2.0 already runs when the clock shows 1.9999995.
constexpr double kTimeEpsilon = 1e-6;
}

// Frees the frames still held and calls no hook; OnDisable and OnDestroy come only from
// runDestroy.
Component::~Component() {
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
}

const std::string& Component::typeName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string unknown = "?";
    return type_ ? type_->name : unknown;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && state_ != State::Destroyed && object_ && object_->activeInHierarchy();
}

// On an inactive or unplaced object only the flag and the tree version change, and the hooks wait
// for activation. Otherwise a component enabled for the first time gets Awake before OnEnable, and
// its Start comes from the engine's next pass.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    detail::noteSceneChange();
    if (!object_ || !object_->scene() || !object_->activeInHierarchy() || state_ == State::Destroyed) return;
    if (enabled) {
        runAwake();
        runEnable();
    } else {
        runDisable();
    }
}

void Component::runAwake() {
    if (state_ != State::Created) return;
    // Set before the hook, so a nested runAwake from inside Awake returns at the check above.
    state_ = State::Awake;
    Awake();
}

void Component::runStart() {
    if (state_ != State::Awake) return;
    state_ = State::Started;
    Start();
}

void Component::runEnable() {
    // The flag pairs the hooks: OnEnable cannot run twice without an OnDisable in between.
    if (enabledCalled_ || state_ == State::Destroyed) return;
    enabledCalled_ = true;
    OnEnable();
}

void Component::runDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    // Deactivation ends every sequence of the component; delayed calls go on.
    StopAllSequences();
    OnDisable();
}

void Component::runDestroy() {
    if (state_ == State::Destroyed) return;
    runDisable();
    // Needed although runDisable stops them too, because runDisable returns early when OnEnable
    // has not run.
    StopAllSequences();
    invokes_.clear();
    // Read before the state is overwritten: a component that never woke gets no OnDestroy.
    bool hadAwoken = state_ != State::Created;
    state_ = State::Destroyed;
    if (hadAwoken) OnDestroy();
    lifetime_.end();
}

void Component::StartSequence(std::string name, Sequence sequence) {
    if (!sequence.valid()) return;
    if (!object_ || !object_->activeInHierarchy() || state_ == State::Destroyed) {
        logger().error("Sequence '" + name + "' couldn't be started because the object '" +
                       (object_ ? object_->path() : std::string("?")) + "' is inactive");
        return;
    }
    // The id names this run for good, while positions in sequences_ shift as others start and
    // stop, and two runs may share a name.
    std::uint64_t id = nextSequenceId_++;
    // Listed before its first resume, so the body can already find and stop itself by name. The
    // entry now owns the frame released by the Sequence.
    sequences_.push_back(Running{std::move(name), sequence.release(), id});
    if (Engine::exists()) engine().listPending(*this);
    Sequence::Handle h = sequences_.back().handle;
    std::string error;
    // Copied before the resume, so the error can name the object whatever the step did to it.
    std::string path = object_->path();
    bool finished = resumeGuarded(id, h, true, error);
    if (!error.empty()) logger().error("Sequence failed on '" + path + "': " + error);
    if (finished) finishSequence(id);
}

bool Component::isStepping(std::uint64_t id) const {
    return std::find(stepping_.begin(), stepping_.end(), id) != stepping_.end();
}

// Resumes one sequence; true when it finished and is still ours to free. A sequence stopped while
// it ran was detached into orphaned_ and is freed here, after it has suspended.
bool Component::resumeGuarded(std::uint64_t id, Sequence::Handle h, bool first, std::string& error) {
    // Works as a stack because a sequence may start another: 1 starting 2 gives [1, 2], and back
    // to [1] when 2 suspends.
    stepping_.push_back(id);
    bool finished = first ? Sequence::begin(h, &error) : Sequence::step(h, &error);
    stepping_.pop_back();
    auto orphan = std::find(orphaned_.begin(), orphaned_.end(), h);
    if (orphan != orphaned_.end()) {
        orphaned_.erase(orphan);
        h.destroy();
        // False keeps the caller from finishSequence: the entry is already erased and the frame
        // freed just above.
        return false;
    }
    return finished;
}

// True means the name was found and the argument converted. A start refused because the object is
// inactive is only logged and still returns true.
bool Component::StartSequence(std::string_view name, const Value& arg) {
    const SequenceInfo* info = type_ ? type_->findSequence(name) : nullptr;
    if (!info) {
        logger().error("Sequence '" + std::string(name) + "' is not a sequence of " + typeName());
        return false;
    }
    Value converted;
    std::string error;
    if (!convertArg(info->arg, arg, converted, error)) {
        logger().error("Sequence '" + std::string(name) + "': bad argument: " + error);
        return false;
    }
    StartSequence(std::string(name), info->make(*this, converted));
    return true;
}

void Component::finishSequence(std::uint64_t id) {
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [id](const Running& r) { return r.id == id; });
    if (it == sequences_.end()) return;
    Sequence::Handle h = it->handle;
    // Removed before the frame is destroyed, so destructors of the sequence's locals that reach
    // this component no longer find the entry.
    sequences_.erase(it);
    if (h) h.destroy();
}

void Component::StopSequence(std::string_view name) {
    // A sequence may stop itself (or its siblings) while it runs; a running frame cannot be freed
    // from inside, so it is detached here and freed by stepSequences when it suspends.
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (it->name != name) {
            ++it;
            continue;
        }
        if (it->handle && isStepping(it->id)) {
            orphaned_.push_back(it->handle);
        } else if (it->handle) {
            it->handle.destroy();
        }
        it = sequences_.erase(it);
    }
}

void Component::StopAllSequences() {
    for (auto& r : sequences_) {
        if (r.handle && isStepping(r.id)) orphaned_.push_back(r.handle);
        else if (r.handle) r.handle.destroy();
    }
    sequences_.clear();
}

bool Component::isSequenceRunning(std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const Running& r) { return r.name == name; });
}

void Component::stepSequences() {
    if (sequences_.empty()) return;
    // The ids of the sequences running now (those started meanwhile wait for the next step); on the
    // stack for the usual few, so that a frame allocates nothing.
    constexpr std::size_t kInline = 16;
    std::uint64_t inlineIds[kInline];
    std::vector<std::uint64_t> manyIds;
    std::uint64_t* ids = inlineIds;
    const std::size_t count = sequences_.size();
    if (count > kInline) {
        manyIds.resize(count);
        ids = manyIds.data();
    }
    // A step may start or stop sequences and so move the vector; ids survive that. With 4, 5 and 6
    // listed, if 4 stops 5 and starts 7, then 5 is no longer found and is skipped, 6 still runs
    // and 7 waits.
    for (std::size_t i = 0; i < count; ++i) ids[i] = sequences_[i].id;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t id = ids[i];
        auto it = std::find_if(sequences_.begin(), sequences_.end(), [id](const Running& r) { return r.id == id; });
        if (it == sequences_.end()) continue;
        Sequence::Handle h = it->handle;
        // Most steps find a wait not over: nothing to resume, nothing to guard.
        if (!Sequence::mayResume(h)) continue;
        // Copied because the entry may be erased by the time an error is logged.
        std::string name = it->name;
        std::string error;
        bool finished = resumeGuarded(id, h, false, error);
        if (!error.empty())
            logger().error("Sequence '" + name + "' failed on '" + (object_ ? object_->path() : "?") + "': " + error);
        if (finished) finishSequence(id);
        if (state_ == State::Destroyed) return;
    }
}

void Component::Invoke(std::string op, double seconds) {
    // Checked when scheduling, so an unknown name is reported at the call that made it and not
    // when it falls due.
    if (!type_ || !type_->findOp(op)) {
        logger().error("Invoke: '" + op + "' is not an operation of " + typeName());
        return;
    }
    double now = Engine::exists() ? engine().time() : 0.0;
    // Stored as an absolute time: at 10.0 a delay of 2.5 is due at 12.5. A negative delay counts
    // as zero, and the order number separates calls due at the same moment.
    invokes_.push_back(Delayed{std::move(op), now + std::max(0.0, seconds), nextInvokeOrder_++});
    if (Engine::exists()) engine().listPending(*this);
}

void Component::CancelInvoke(std::string_view op) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [&](const Delayed& d) { return d.op == op; }),
                   invokes_.end());
}

void Component::CancelInvoke() { invokes_.clear(); }

bool Component::IsInvoking(std::string_view op) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Delayed& d) { return d.op == op; });
}

// Due calls leave invokes_ before the first one runs. An operation that schedules itself again
// therefore adds a fresh entry for a later step instead of looping here, and CancelInvoke from one
// of them no longer reaches the others already due.
void Component::stepInvokes(double now) {
    if (invokes_.empty()) return;
    std::vector<Delayed> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->at <= now + kTimeEpsilon) {
            due.push_back(*it);
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    // By time, then by order of scheduling: calls at 1.0 (order 3), 1.0 (order 5) and 0.8 (order
    // 9) run as 9, 3, 5.
    std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // An operation may destroy this component, so the reference is checked before each further
    // call.
    Ref<Component> self(this);
    for (const auto& d : due) {
        if (!self) return;
        call(d.op);
    }
}

bool Component::call(std::string_view op, const Value& arg) {
    const OpInfo* info = type_ ? type_->findOp(op) : nullptr;
    if (!info) {
        logger().error("'" + std::string(op) + "' is not an operation of " + typeName());
        return false;
    }
    return call(*info, arg);
}

bool Component::call(const OpInfo& op, const Value& arg) {
    Value converted;
    std::string error;
    // The operation runs only with a converted argument; its stored function reads the value as
    // that kind without checking again.
    if (!convertArg(op.arg, arg, converted, error)) {
        logger().error(typeName() + "." + op.name + ": bad argument: " + error);
        return false;
    }
    op.call(*this, converted);
    return true;
}

}  // namespace gh
