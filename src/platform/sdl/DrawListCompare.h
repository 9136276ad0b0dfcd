#pragma once
// Whether two draw lists would put the same pixels on screen, field by field. The desktop back end
// keeps the last list it presented and skips drawing and presenting a frame that would look the same
// (menus at rest cost no GPU time then).
#include "platform/ui/DrawList.h"

namespace gh {

bool sameDrawList(const DrawList& a, const DrawList& b);

}  // namespace gh
