#pragma once
// Counts heap allocations per thread, so real-time tests can prove a scope allocates nothing.
// Plain builds interpose malloc and friends; sanitizer builds use the sanitizer's hooks.
#include <cstddef>

namespace zv::test {

// Counts allocations on the calling thread while alive.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    std::size_t count() const;

private:
    bool wasArmed_;
    std::size_t start_;
};

// Fails the running test (non-fatally) if the guarded scope allocated.
class NoAllocationGuard : public AllocationScope {
public:
    explicit NoAllocationGuard(const char* what = "guarded scope") : what_(what) {}
    ~NoAllocationGuard();

private:
    const char* what_;
};

// For code running on a thread the test does not control (an audio callback): arm that thread
// from inside it, and read the process-wide total of allocations made on armed threads.
void armThisThread(bool armed);
std::size_t armedAllocationTotal();
// True when this build can see allocations at all.
bool allocationCheckerActive();

} // namespace zv::test
