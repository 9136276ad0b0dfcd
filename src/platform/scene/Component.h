#pragma once
// Component: behaviour attached to a GameObject. The engine drives a fixed, explicit lifecycle:
//
//   Created --Awake--> Awake --(first frame while active and enabled)--Start--> Started --> Destroyed
//
// with OnEnable/OnDisable whenever the component becomes active-and-enabled or stops being so,
// Update once per frame while active and enabled, OnApplicationPause(bool)/OnApplicationQuit for the
// app notifications, and OnDestroy once when its object is destroyed or its scene unloads.
// The hooks are private virtuals; the engine calls the public run* functions.
//
// A component also owns the sequences and delayed calls it started (see Sequence.h): sequences end
// when the object is deactivated or destroyed; delayed calls survive deactivation and end with the
// object.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/scene/Value.h"

namespace gh {

class GameObject;
struct OpInfo;
struct TypeInfo;

class Component {
public:
    enum class State { Created, Awake, Started, Destroyed };

    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    const TypeInfo& type() const { return *type_; }
    // The registered type; null for a component attached in code without one.
    const TypeInfo* typeInfo() const { return type_; }
    const std::string& typeName() const;
    State state() const { return state_; }
    const Lifetime& lifetime() const { return lifetime_; }

    // The enabled flag of this component alone (the object's activity is separate).
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Active and enabled: Update runs and the component counts as live.
    bool isActiveAndEnabled() const;

    // Sequences. Starting one runs it at once up to its first wait; the name is what StopSequence
    // matches. Starting on an inactive object logs an error and does nothing.
    void StartSequence(std::string name, Sequence sequence);
    // Starts the sequence bound under `name` (see Binder::sequence), with an optional argument.
    bool StartSequence(std::string_view name, const Value& arg = {});
    // Stops every running sequence started under that name.
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool isSequenceRunning(std::string_view name) const;
    int runningSequenceCount() const { return static_cast<int>(sequences_.size()); }

    // Delayed calls of bound operations of this component by name (game time).
    void Invoke(std::string op, double seconds);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;

    // Calls a bound operation of this component by name. Returns false (and logs) when unknown.
    bool call(std::string_view op, const Value& arg = {});
    // Calls an operation of this component's type already looked up (op must be one of type().ops).
    // Returns false (and logs) when the argument does not convert.
    bool call(const OpInfo& op, const Value& arg);

    // Engine-facing lifecycle; each is safe to call in any state and does the right transition.
    void runAwake();
    void runStart();
    void runUpdate() { Update(); }
    void runLateUpdate() { LateUpdate(); }
    void runEnable();
    void runDisable();
    void runDestroy();
    void runApplicationPause(bool paused) { OnApplicationPause(paused); }
    void runApplicationQuit() { OnApplicationQuit(); }
    void runApplicationFocus(bool focused) { OnApplicationFocus(focused); }
    void stepSequences();
    void stepInvokes(double now);
    bool wantsStart() const { return state_ == State::Awake; }
    // False once the base hook ran for this component: its type does not override it, so the
    // engine's per-frame lists leave it out (a component's dynamic type never changes).
    bool wantsUpdate() const { return !updateIsBase_; }
    bool wantsLateUpdate() const { return !lateUpdateIsBase_; }
    bool enabledCalled() const { return enabledCalled_; }
    // Scene building only: sets the flag before the component has run anything.
    void setEnabledForBuild(bool e) { enabled_ = e; }

private:
    friend class GameObject;
    friend class Engine;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // An override must not call these (it would be taken for a type without the hook).
    virtual void Update() { updateIsBase_ = true; }
    virtual void LateUpdate() { lateUpdateIsBase_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // The window gained or lost the keyboard focus while staying on screen.
    virtual void OnApplicationFocus(bool /*focused*/) {}

    struct Running {
        std::string name;
        Sequence::Handle handle;
        std::uint64_t id;
    };
    struct Delayed {
        std::string op;
        double at;
        std::uint64_t order;
    };

    void finishSequence(std::uint64_t id);

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    State state_ = State::Created;
    bool enabled_ = true;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool updateIsBase_ = false;
    bool lateUpdateIsBase_ = false;
    std::vector<Running> sequences_;
    std::vector<Delayed> invokes_;
    bool hasPendingWork() const { return !invokes_.empty() || !sequences_.empty(); }
    // The engine's list of components with delayed calls or running sequences (Engine::pending_).
    bool pendingListed_ = false;
    std::uint64_t snapshotSerial_ = 0;  // the engine's tree-order snapshot this component was in
    std::uint32_t snapshotPlace_ = 0;   // and its place there
    std::uint64_t nextSequenceId_ = 1;
    std::uint64_t nextInvokeOrder_ = 1;
    std::vector<std::uint64_t> stepping_;        // ids of the sequences being resumed (nested starts)
    bool isStepping(std::uint64_t id) const;
    bool resumeGuarded(std::uint64_t id, Sequence::Handle h, bool first, std::string& error);
    std::vector<Sequence::Handle> orphaned_;     // stopped while running; freed after it suspends
    Lifetime lifetime_;
};

}  // namespace gh
