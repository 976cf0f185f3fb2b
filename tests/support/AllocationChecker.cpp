#include "support/AllocationChecker.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_ALLOC_SANITIZER 1
// Declared here: GCC ships the sanitizer runtimes with this hook but not its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));
#endif

namespace {
// Plain integers in static TLS: touching them never allocates.
thread_local bool tArmed = false;
thread_local std::size_t tCount = 0;
std::atomic<std::size_t> gArmedTotal{0};

inline void noteAllocation() {
    if (tArmed) {
        ++tCount;
        gArmedTotal.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

#ifdef ZV_ALLOC_SANITIZER
namespace {
void mallocHook(const volatile void*, std::size_t) { noteAllocation(); }
void freeHook(const volatile void*) {}
struct InstallHooks {
    InstallHooks() { __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook); }
} installHooks;
} // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    noteAllocation();
    return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
    noteAllocation();
    return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
    noteAllocation();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) {
    noteAllocation();
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    noteAllocation();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    noteAllocation();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace zv::test {

AllocationScope::AllocationScope() : wasArmed_(tArmed), start_(tCount) { tArmed = true; }
AllocationScope::~AllocationScope() { tArmed = wasArmed_; }
std::size_t AllocationScope::count() const { return tCount - start_; }

NoAllocationGuard::~NoAllocationGuard() {
    const std::size_t n = count();
    tArmed = false;  // reporting below may allocate
    if (n > 0) ADD_FAILURE() << what_ << " allocated " << n << " time(s)";
}

void armThisThread(bool armed) { tArmed = armed; }
std::size_t armedAllocationTotal() { return gArmedTotal.load(std::memory_order_relaxed); }
bool allocationCheckerActive() { return true; }

} // namespace zv::test
