// The aarch64 DSP trampoline, built with the cross compiler and run under user-mode emulation:
// it must keep every callee-saved register and the FPCR against code that clobbers them all,
// and hand the code a DspInvocation laid out as the loaded code expects.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bridge/dsp/DspTrampoline.h"

extern "C" {
void zv_probe_call(const void* code, const uint64_t* context, uint64_t* results);
void zv_clobber_all();
void zv_echo_invocation();
extern unsigned char zv_probe_params[], zv_probe_state[], zv_probe_output[], zv_probe_aux[],
    zv_probe_block[];
}

namespace {
int failures = 0;
int checks = 0;

void expect(bool ok, const char* what, uint64_t got, uint64_t want) {
    ++checks;
    if (!ok) {
        ++failures;
        std::printf("FAIL %s: got 0x%llx, want 0x%llx\n", what, (unsigned long long)got,
                    (unsigned long long)want);
    }
}

void checkRegistersSurvive() {
    uint64_t context[10] = {};
    uint64_t r[24] = {};
    zv_probe_call(reinterpret_cast<const void*>(&zv_clobber_all), context, r);
    const char* xNames[] = {"x19", "x20", "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28"};
    const uint64_t xWant[] = {0x1919, 0x2020, 0x2121, 0x2222, 0x2323,
                              0x2424, 0x2525, 0x2626, 0x2727, 0x2828};
    for (int i = 0; i < 10; ++i) expect(r[i] == xWant[i], xNames[i], r[i], xWant[i]);
    expect(r[10] == 1, "x29 (frame pointer)", r[10], 1);
    const char* dNames[] = {"d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"};
    const uint64_t dWant[] = {0x0808, 0x0909, 0x1010, 0x1111, 0x1212, 0x1313, 0x1414, 0x1515};
    for (int i = 0; i < 8; ++i) expect(r[11 + i] == dWant[i], dNames[i], r[11 + i], dWant[i]);
    expect(r[19] == 0x01000000u, "fpcr", r[19], 0x01000000u);
}

void checkInvocationLayout() {
    uint64_t context[10];
    for (int i = 0; i < 10; ++i) context[i] = 0xC0DE0000u + i;
    uint64_t r[24] = {};
    std::memset(zv_probe_state, 0, 256);
    zv_probe_call(reinterpret_cast<const void*>(&zv_echo_invocation), context, r);
    uint64_t inv[17];
    std::memcpy(inv, zv_probe_state, sizeof(inv));
    expect(inv[0] == uint64_t(uintptr_t(zv_probe_params)), "params", inv[0], uintptr_t(zv_probe_params));
    expect(inv[1] == uint64_t(uintptr_t(zv_probe_state)), "state", inv[1], uintptr_t(zv_probe_state));
    expect(inv[2] == uint64_t(uintptr_t(zv_probe_output)), "output", inv[2], uintptr_t(zv_probe_output));
    expect(inv[3] == 64, "frames", inv[3], 64);
    expect(inv[4] == uint64_t(uintptr_t(zv_probe_aux)), "delay", inv[4], uintptr_t(zv_probe_aux));
    expect(inv[5] == uint64_t(uintptr_t(zv_probe_block)), "block", inv[5], uintptr_t(zv_probe_block));
    for (int i = 0; i < 9; ++i) expect(inv[6 + i] == context[i], "context word", inv[6 + i], context[i]);
    expect(inv[15] == context[9], "stage delay arena", inv[15], context[9]);
    expect(inv[16] == 0, "invocation alignment (address & 15)", inv[16], 0);
}
} // namespace

int main() {
    checkRegistersSurvive();
    checkInvocationLayout();
    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures == 0 ? 0 : 1;
}
