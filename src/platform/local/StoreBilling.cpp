/*
 * Holds one process-wide, non-owning bridge pointer, null until setStoreBilling is called.
 */
#include "platform/local/StoreBilling.h"

namespace gh {
namespace {
StoreBilling* installed = nullptr;
}

StoreBilling* storeBilling() { return installed; }
void setStoreBilling(StoreBilling* bridge) { installed = bridge; }

}  // namespace gh
