#pragma once
// MonoPInvokeCallbackAttribute: a marker for a function that native code calls back (an ad SDK, the
// store bridge). It names the callback's function type so the reader sees which native signature the
// function must keep; nothing reads it at run time. Put the macro right before the declaration:
//
//     using PurchaseDone = void (*)(const char* productId, int status);
//     GH_MONO_PINVOKE_CALLBACK(PurchaseDone)
//     static void OnPurchaseDone(const char* productId, int status);
//
// The macro only checks that the named type exists and is complete; it adds nothing to the program.

namespace gh {

template <class Callback>
struct MonoPInvokeCallbackAttribute {
    using callbackType = Callback;
};

}  // namespace gh

#define GH_MONO_PINVOKE_CALLBACK(CallbackType)                                         \
    static_assert(sizeof(::gh::MonoPInvokeCallbackAttribute<CallbackType>) > 0 &&      \
                      sizeof(CallbackType) > 0,                                        \
                  "native callback marker");
