#pragma once
// Fault capture: C entry points callable from any thread, including the audio thread
// (breadcrumbs only) and the signal handler.
#include <cstdint>

extern "C" {
// Drops one breadcrumb into the 16-entry ring: one atomic add and a few byte copies, no lock,
// no allocation, no system call.
void zv_fault_breadcrumb(const char* tag, uint32_t slot, uint32_t pfunc, uint64_t pos,
                         uint32_t frames);

// First call only: keeps the report folder (up to 255 bytes) and build hash (up to 47 bytes;
// either may be null), gives the calling thread the alternate signal stack and installs the
// handler for SIGSEGV, SIGBUS, SIGILL and SIGFPE. The handler writes
// <folder>/fault-<pid>-<unix_time>.txt (standard error when that cannot be created) and then
// ends the process by the same signal.
void zv_fault_install(const char* logFolder, const char* buildHash);
// Copies up to 47 bytes; null empties it.
void zv_fault_set_factory_hash(const char* hash);
// Non-zero once the handler has been entered.
int zv_fault_tripped(void);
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
