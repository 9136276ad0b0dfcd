#pragma once
// Ref<T>: a non-owning reference to an engine object (GameObject or Component) that reads as empty
// once the object is destroyed, so game code can hold scene references across frames safely.
#include <cassert>
#include <memory>

namespace gh {

// Every engine object carries a lifetime token; destroying the object resets it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<char> watch() const { return token_; }
    void end() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { reset(object); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* object = nullptr) {
        ptr_ = object;
        alive_ = object ? object->lifetime().watch() : std::weak_ptr<char>();
    }
    // Null when never set or when the object has been destroyed.
    T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref: dereferenced an empty or destroyed reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace gh
