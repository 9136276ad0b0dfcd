#pragma once
// Counts the heap allocations of the whole process: linking CountingAllocator.cpp into a program
// replaces the global operator new and delete with ones that count each call and then use malloc and
// free. A count is read as a difference: take allocationCount() before and after the code of interest.
//
// Every thread counts into the same total, so the figure holds whatever a worker thread does meanwhile.
#include <cstdint>

namespace gh::test {

// Calls of any operator new since the program started.
std::uint64_t allocationCount();
// Bytes asked for by those calls.
std::uint64_t allocatedBytes();
// Calls of any operator new made by the calling thread since it started (the sound device's and the
// GL driver's threads are not counted).
std::uint64_t thisThreadAllocationCount();

// The allocations made while a scope runs.
class AllocationWindow {
public:
    AllocationWindow() : start_(allocationCount()), bytes_(allocatedBytes()) {}
    std::uint64_t count() const { return allocationCount() - start_; }
    std::uint64_t bytes() const { return allocatedBytes() - bytes_; }

private:
    std::uint64_t start_, bytes_;
};

}  // namespace gh::test
