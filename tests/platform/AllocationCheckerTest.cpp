#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "support/AllocationChecker.h"

using namespace zv::test;

namespace {
// Opaque to the optimiser so allocations are not elided.
__attribute__((noinline)) void* allocateSomething() {
    auto* v = new std::vector<int>(64);
    return v;
}
} // namespace

TEST(AllocationChecker, CatchesAnAllocationInAGuardedScope) {
    std::unique_ptr<std::vector<int>> keep;
    EXPECT_NONFATAL_FAILURE(
        {
            NoAllocationGuard guard("render");
            keep.reset(static_cast<std::vector<int>*>(allocateSomething()));
        },
        "render allocated");
}

TEST(AllocationChecker, PassesACleanScopeAndCountsMallocFamily) {
    float buffer[256] = {};
    {
        NoAllocationGuard guard;
        for (float& f : buffer) f += 1.0f;
    }
    AllocationScope scope;
    void* a = std::malloc(16);
    void* b = std::calloc(4, 4);
    a = std::realloc(a, 64);
    void* c = nullptr;
    ASSERT_EQ(posix_memalign(&c, 64, 128), 0);
    const std::size_t seen = scope.count();
    // Keep the compiler from pairing and removing the unused allocations.
    asm volatile("" : : "r"(a), "r"(b), "r"(c) : "memory");
    std::free(a);
    std::free(b);
    std::free(c);
    EXPECT_GE(seen, 4u);
}

TEST(AllocationChecker, OtherThreadsAreCountedOnlyWhenArmed) {
    const std::size_t before = armedAllocationTotal();
    std::thread([] { delete static_cast<std::vector<int>*>(allocateSomething()); }).join();
    EXPECT_EQ(armedAllocationTotal(), before);
    std::thread([] {
        armThisThread(true);
        delete static_cast<std::vector<int>*>(allocateSomething());
        armThisThread(false);
    }).join();
    EXPECT_GT(armedAllocationTotal(), before);
}
