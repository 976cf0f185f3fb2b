// Probe for the aarch64 DSP trampoline, run under user-mode emulation.
//   zv_probe_call(code, context, results): loads known patterns into x19-x29, d8-d15 and FPCR,
//   calls dsp_trampoline with fixed arguments, then records which of them came back changed.
//   zv_clobber_all: loaded "code" that writes garbage to every register it may and a new FPCR.
//   zv_echo_invocation: loaded "code" that copies the DspInvocation it was given into the
//   state buffer, so the test can check the layout.
    .text

    .globl zv_probe_call
    .type zv_probe_call, %function
    .p2align 2
zv_probe_call:
    // x0 code, x1 context block, x2 results (u64[24])
    stp x29, x30, [sp, #-176]!
    stp x19, x20, [sp, #16]
    stp x21, x22, [sp, #32]
    stp x23, x24, [sp, #48]
    stp x25, x26, [sp, #64]
    stp x27, x28, [sp, #80]
    stp d8, d9, [sp, #96]
    stp d10, d11, [sp, #112]
    stp d12, d13, [sp, #128]
    stp d14, d15, [sp, #144]
    mrs x9, fpcr
    stp x9, x2, [sp, #160]         // old fpcr, results pointer

    // known patterns
    movz x19, #0x1919
    movz x20, #0x2020
    movz x21, #0x2121
    movz x22, #0x2222
    movz x23, #0x2323
    movz x24, #0x2424
    movz x25, #0x2525
    movz x26, #0x2626
    movz x27, #0x2727
    movz x28, #0x2828
    mov x29, sp
    movz x9, #0x0808
    fmov d8, x9
    movz x9, #0x0909
    fmov d9, x9
    movz x9, #0x1010
    fmov d10, x9
    movz x9, #0x1111
    fmov d11, x9
    movz x9, #0x1212
    fmov d12, x9
    movz x9, #0x1313
    fmov d13, x9
    movz x9, #0x1414
    fmov d14, x9
    movz x9, #0x1515
    fmov d15, x9
    movz x9, #0x0100, lsl #16      // FZ (bit 24) set as the caller's own mode
    msr fpcr, x9

    // dsp_trampoline(code, params, state, output, frames, aux, block, context)
    mov x7, x1
    mov x16, x0
    adrp x1, zv_probe_params
    add x1, x1, :lo12:zv_probe_params
    adrp x2, zv_probe_state
    add x2, x2, :lo12:zv_probe_state
    adrp x3, zv_probe_output
    add x3, x3, :lo12:zv_probe_output
    mov x4, #64
    adrp x5, zv_probe_aux
    add x5, x5, :lo12:zv_probe_aux
    adrp x6, zv_probe_block
    add x6, x6, :lo12:zv_probe_block
    mov x0, x16
    bl dsp_trampoline

    // record what came back: results[0..9] x19-x28, [10] x29 == sp, [11..18] d8-d15, [19] fpcr
    mrs x9, fpcr
    ldr x10, [sp, #168]
    stp x19, x20, [x10, #0]
    stp x21, x22, [x10, #16]
    stp x23, x24, [x10, #32]
    stp x25, x26, [x10, #48]
    stp x27, x28, [x10, #64]
    mov x11, sp
    cmp x29, x11
    cset x11, eq
    str x11, [x10, #80]
    fmov x11, d8
    str x11, [x10, #88]
    fmov x11, d9
    str x11, [x10, #96]
    fmov x11, d10
    str x11, [x10, #104]
    fmov x11, d11
    str x11, [x10, #112]
    fmov x11, d12
    str x11, [x10, #120]
    fmov x11, d13
    str x11, [x10, #128]
    fmov x11, d14
    str x11, [x10, #136]
    fmov x11, d15
    str x11, [x10, #144]
    str x9, [x10, #152]

    ldr x9, [sp, #160]
    msr fpcr, x9
    ldp d14, d15, [sp, #144]
    ldp d12, d13, [sp, #128]
    ldp d10, d11, [sp, #112]
    ldp d8, d9, [sp, #96]
    ldp x27, x28, [sp, #80]
    ldp x25, x26, [sp, #64]
    ldp x23, x24, [sp, #48]
    ldp x21, x22, [sp, #32]
    ldp x19, x20, [sp, #16]
    ldp x29, x30, [sp], #176
    ret
    .size zv_probe_call, .-zv_probe_call

    .globl zv_clobber_all
    .type zv_clobber_all, %function
    .p2align 2
zv_clobber_all:
    str x30, [sp, #-16]!
    mov x1, #-1
    mov x2, x1
    mov x3, x1
    mov x4, x1
    mov x5, x1
    mov x6, x1
    mov x7, x1
    mov x8, x1
    mov x9, x1
    mov x10, x1
    mov x11, x1
    mov x12, x1
    mov x13, x1
    mov x14, x1
    mov x15, x1
    mov x16, x1
    mov x17, x1
    mov x19, x1
    mov x20, x1
    mov x21, x1
    mov x22, x1
    mov x23, x1
    mov x24, x1
    mov x25, x1
    mov x26, x1
    mov x27, x1
    mov x28, x1
    mov x29, x1
    movi v0.2d, #0xffffffffffffffff
    mov v1.16b, v0.16b
    mov v2.16b, v0.16b
    mov v3.16b, v0.16b
    mov v4.16b, v0.16b
    mov v5.16b, v0.16b
    mov v6.16b, v0.16b
    mov v7.16b, v0.16b
    mov v8.16b, v0.16b
    mov v9.16b, v0.16b
    mov v10.16b, v0.16b
    mov v11.16b, v0.16b
    mov v12.16b, v0.16b
    mov v13.16b, v0.16b
    mov v14.16b, v0.16b
    mov v15.16b, v0.16b
    mov v16.16b, v0.16b
    mov v17.16b, v0.16b
    mov v18.16b, v0.16b
    mov v19.16b, v0.16b
    mov v20.16b, v0.16b
    mov v21.16b, v0.16b
    mov v22.16b, v0.16b
    mov v23.16b, v0.16b
    mov v24.16b, v0.16b
    mov v25.16b, v0.16b
    mov v26.16b, v0.16b
    mov v27.16b, v0.16b
    mov v28.16b, v0.16b
    mov v29.16b, v0.16b
    mov v30.16b, v0.16b
    mov v31.16b, v0.16b
    movz x0, #0x00c0, lsl #16      // rounding mode towards zero, flush-to-zero off
    msr fpcr, x0
    mov x0, x1
    ldr x30, [sp], #16
    ret
    .size zv_clobber_all, .-zv_clobber_all

    .globl zv_echo_invocation
    .type zv_echo_invocation, %function
    .p2align 2
zv_echo_invocation:
    // x0 = DspInvocation*; copy its 16 words into state (word 1)
    ldr x1, [x0, #8]
    mov x2, #0
1:  ldr x3, [x0, x2, lsl #3]
    str x3, [x1, x2, lsl #3]
    add x2, x2, #1
    cmp x2, #16
    b.lt 1b
    // and check the invocation is 16-byte aligned: state word 16 = address & 15
    and x3, x0, #15
    str x3, [x1, #128]
    ret
    .size zv_echo_invocation, .-zv_echo_invocation

    .bss
    .p2align 4
    .globl zv_probe_params, zv_probe_state, zv_probe_output, zv_probe_aux, zv_probe_block
zv_probe_params: .skip 160
zv_probe_state:  .skip 256
zv_probe_output: .skip 512
zv_probe_aux:    .skip 256
zv_probe_block:  .skip 256

    .section .note.GNU-stack,"",@progbits
