#pragma once
// The factory kernels compiled into the application: the fallback when the system refuses an
// executable mapping, and the reference the loaded code is compared with.
#include <cstdint>

#include "FactoryABI.h"

extern "C" {
void zvk_entry(const DspInvocation* inv);
// The choir code's entry (wf-choir.bin), compiled in the same way.
void zvc_entry(const DspInvocation* inv);
// Code offset per P-number (0..38) as the loaded catalogue gives it; 0xFFFFFFFF for none.
extern uint32_t zvk_native_offsets[39];
}

namespace zv::nativefactory {

// Takes the kernel offsets of the shared catalogue (main thread, before the code is published).
void adoptCatalogueOffsets();
// Runs the factory entry natively over one invocation.
inline void run(const DspInvocation& inv) { zvk_entry(&inv); }
inline void runChoir(const DspInvocation& inv) { zvc_entry(&inv); }

} // namespace zv::nativefactory
