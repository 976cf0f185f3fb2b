#include "bridge/fault/FaultCapture.h"

#include <atomic>
#include <cstring>

namespace zv::fault {
// Static storage: the signal handler reads it without allocating.
Breadcrumb gBreadcrumbs[kBreadcrumbCount];
std::atomic<uint64_t> gBreadcrumbIndex{0};

uint64_t copyBreadcrumbs(Breadcrumb* out) {
    const uint64_t n = gBreadcrumbIndex.load(std::memory_order_acquire);
    const uint64_t first = n > kBreadcrumbCount ? n - kBreadcrumbCount : 0;
    int k = 0;
    for (uint64_t i = first; i < n; ++i) out[k++] = gBreadcrumbs[i % kBreadcrumbCount];
    for (; k < kBreadcrumbCount; ++k) std::memset(&out[k], 0, sizeof(Breadcrumb));
    return n;
}
} // namespace zv::fault

extern "C" void zv_fault_breadcrumb(const char* tag, uint32_t slot, uint32_t pfunc, uint64_t pos,
                                    uint32_t frames) {
    using namespace zv::fault;
    const uint64_t i = gBreadcrumbIndex.fetch_add(1, std::memory_order_acq_rel);
    Breadcrumb& b = gBreadcrumbs[i % kBreadcrumbCount];
    size_t len = 0;
    if (tag) {
        while (len < 15 && tag[len] != '\0') ++len;
        std::memcpy(b.tag, tag, len);
    }
    b.tag[len] = '\0';
    b.slot = slot;
    b.pfunc = pfunc;
    b.pos = pos;
    b.frames = frames;
}
