/*
 * Keeps one process-wide flag, off at start, behind a getter and setter.
 */
#include "platform/anim/ReducedMotion.h"

namespace gh {

namespace {
bool reduced = false;
}  // namespace

bool reducedMotion() { return reduced; }
void setReducedMotion(bool on) { reduced = on; }

}  // namespace gh
