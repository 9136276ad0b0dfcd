#include "platform/core/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gh {

void keepFreedMemoryShort() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // glibc's starting value, kept from now on
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace gh
