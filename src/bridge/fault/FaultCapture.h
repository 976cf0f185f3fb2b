#pragma once
// Fault capture: C entry points callable from any thread, including the audio thread
// (breadcrumbs only) and the signal handler.
#include <cstdint>

extern "C" {
// Drops one breadcrumb into the 16-entry ring: one atomic add and a few byte copies, no lock,
// no allocation, no system call.
void zv_fault_breadcrumb(const char* tag, uint32_t slot, uint32_t pfunc, uint64_t pos,
                         uint32_t frames);
}

namespace zv::fault {

struct Breadcrumb {
    char tag[16];
    uint32_t slot;
    uint32_t pfunc;
    uint64_t pos;
    uint32_t frames;
};

inline constexpr int kBreadcrumbCount = 16;

// Copies the ring oldest-first into out (kBreadcrumbCount entries); returns how many were ever
// dropped (the ring holds the newest min(n, 16)).
uint64_t copyBreadcrumbs(Breadcrumb* out);

} // namespace zv::fault
