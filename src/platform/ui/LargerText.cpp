/*
 * Keeps the larger-text setting in one process-wide flag, off at start.
 */
#include "platform/ui/LargerText.h"

namespace gh {

namespace {
bool larger = false;
}  // namespace

bool largerText() { return larger; }
void setLargerText(bool on) { larger = on; }

}  // namespace gh
