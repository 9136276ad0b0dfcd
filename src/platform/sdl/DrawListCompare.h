#pragma once
// Whether two draw lists would put the same pixels on screen. The desktop back end keeps the last
// list it presented and skips drawing and presenting a frame that would look the same (menus and a
// paused level at rest cost no GPU time then): it compares the lists' hashes, and field by field only
// when the hashes are equal.
#include <cstdint>

#include "platform/ui/DrawList.h"

namespace gh {

// Field by field.
bool sameDrawList(const DrawList& a, const DrawList& b);

// A hash of every field sameDrawList compares: equal lists hash equal (but for -0 against +0 and
// NaNs, which only cost a redraw). Pictures hash by their interned id, labels by their text.
std::uint64_t drawListHash(const DrawList& list);

}  // namespace gh
