// dsp_trampoline for aarch64 (AAPCS64). Loaded code may clobber every register and the FPCR;
// only the stack pointer must come back unchanged. X18 is neither set nor saved.
#if defined(__aarch64__)
    .text
    .globl dsp_trampoline
    .type dsp_trampoline, %function
    .p2align 2
dsp_trampoline:
    // x0 code, x1 params, x2 state, x3 output, x4 frames, x5 aux, x6 block, x7 context
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    sub sp, sp, #256
    // frame: [0,128) DspInvocation, [128,208) x19-x28, [208,256) d8-d13
    stp x19, x20, [sp, #128]
    stp x21, x22, [sp, #144]
    stp x23, x24, [sp, #160]
    stp x25, x26, [sp, #176]
    stp x27, x28, [sp, #192]
    stp d8, d9, [sp, #208]
    stp d10, d11, [sp, #224]
    stp d12, d13, [sp, #240]
    sub sp, sp, #32
    // below it: d14, d15 and the fpcr; the invocation is now at sp+32
    stp d14, d15, [sp, #0]
    mrs x9, fpcr
    str x9, [sp, #16]
    add x9, sp, #32
    stp x1, x2, [x9, #0]
    stp x3, x4, [x9, #16]
    stp x5, x6, [x9, #32]
    ldp x10, x11, [x7, #0]
    stp x10, x11, [x9, #48]
    ldp x10, x11, [x7, #16]
    stp x10, x11, [x9, #64]
    ldp x10, x11, [x7, #32]
    stp x10, x11, [x9, #80]
    ldp x10, x11, [x7, #48]
    stp x10, x11, [x9, #96]
    ldp x10, x11, [x7, #64]
    stp x10, x11, [x9, #112]
    mov x16, x0
    mov x0, x9
    blr x16
    // only the stack pointer is trusted here
    ldr x9, [sp, #16]
    msr fpcr, x9
    ldp d14, d15, [sp, #0]
    add sp, sp, #32
    ldp d12, d13, [sp, #240]
    ldp d10, d11, [sp, #224]
    ldp d8, d9, [sp, #208]
    ldp x27, x28, [sp, #192]
    ldp x25, x26, [sp, #176]
    ldp x23, x24, [sp, #160]
    ldp x21, x22, [sp, #144]
    ldp x19, x20, [sp, #128]
    add sp, sp, #256
    ldp x29, x30, [sp], #16
    ret
    .size dsp_trampoline, .-dsp_trampoline
#endif
    .section .note.GNU-stack,"",@progbits
