/*
 * Uses the standard header when there is one and otherwise defines the same few types itself. Each
 * handle is one raw frame pointer: resume, done and destroy hand it straight to the compiler
 * built-ins, and the typed handle adds the step between frame and promise. A handle does not own
 * its frame, so copies refer to the same coroutine and one destroy ends it for them all.
 */
#pragma once
// The C++20 coroutine library types sequences use: std::coroutine_handle, std::coroutine_traits,
// std::suspend_always and std::suspend_never. A standard library without <coroutine> (Emscripten's
// ships only its pre-standard draft, under other names) gets them here, written over the compiler's
// coroutine built-ins, in the namespace where the compiler looks for them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <memory>
#include <type_traits>

namespace std {

// Empty on purpose: a Result without a promise_type leaves coroutine_traits without one too,
// rather than failing inside this template.
template <class Result, class = void>
struct gh_coroutine_traits_base {};
template <class Result>
struct gh_coroutine_traits_base<Result, void_t<typename Result::promise_type>> {
    using promise_type = typename Result::promise_type;
};
template <class Result, class... Args>
struct coroutine_traits : gh_coroutine_traits_base<Result> {};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame_ = nullptr;
        return *this;
    }
    constexpr void* address() const noexcept { return frame_; }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h.frame_ = frame;
        return h;
    }
    constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
    // done, resume and destroy need a non-null handle to a suspended coroutine; the caller has to
    // make sure of that.
    bool done() const { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    void destroy() const { __builtin_coro_destroy(frame_); }

protected:
    // Protected so that the typed handle can fill it in its own factories; null means no
    // coroutine.
    void* frame_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame_ = nullptr;
        return *this;
    }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h.frame_ = frame;
        return h;
    }
    // The promise lies at an offset in the frame that depends on its alignment, hence
    // alignof(Promise). The flag true goes from promise to frame, false in promise() from frame to
    // promise.
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        h.frame_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
    }
};

constexpr bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept { return a.address() == b.address(); }

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
