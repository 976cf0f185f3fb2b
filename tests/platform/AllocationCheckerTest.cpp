#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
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

TEST(AllocationChecker, PassesACleanScope) {
    float buffer[256] = {};
    NoAllocationGuard guard;
    for (float& f : buffer) f += 1.0f;
}

TEST(AllocationChecker, SeesEveryEntryOfTheMallocFamily) {
    struct Case {
        const char* name;
        void* (*allocate)();
        void (*release)(void*);
    };
    auto freeIt = [](void* p) { std::free(p); };
    const Case cases[] = {
        {"malloc", [] { return std::malloc(16); }, freeIt},
        {"calloc", [] { return std::calloc(4, 4); }, freeIt},
        {"realloc", [] { return std::realloc(nullptr, 64); }, freeIt},
        {"posix_memalign", [] {
             void* p = nullptr;
             return posix_memalign(&p, 64, 128) == 0 ? p : nullptr;
         }, freeIt},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }, freeIt},
        {"operator new", [] { return static_cast<void*>(new char[32]); },
         [](void* p) { delete[] static_cast<char*>(p); }},
    };
    for (const Case& c : cases) {
        void* p = nullptr;
        std::size_t seen = 0;
        {
            AllocationScope scope;
            p = c.allocate();
            // Keep the compiler from pairing and removing the allocation.
            asm volatile("" : : "r"(p) : "memory");
            seen = scope.count();
        }
        EXPECT_NE(p, nullptr) << c.name;
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer's runtime runs no hook for aligned allocations; the plain build
        // interposes them itself.
        if (std::string_view(c.name) == "posix_memalign" || std::string_view(c.name) == "aligned_alloc") {
            c.release(p);
            continue;
        }
#endif
        EXPECT_GE(seen, 1u) << c.name;
        c.release(p);
    }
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
