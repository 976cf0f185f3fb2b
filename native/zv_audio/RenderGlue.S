// Render glue: zv_render_glue(output, frames, slot) calls the code at `slot` with the register
// set of a render call. A C function in the slot sees (input area, output, frames, delay area).
#if defined(__x86_64__)
// rdi input area, rsi output, rdx frames, rcx delay area, r8 state block (read and written in
// place), r9 parameter block, xmm0..xmm9 parameters 0..9, r10d 48000.
    .text
    .globl zv_render_glue
    .hidden zv_render_glue
    .type zv_render_glue, @function
    .p2align 4
zv_render_glue:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdx, %rax
    movl %esi, %edx
    movq %rdi, %rsi
    leaq zv_audio_input(%rip), %rdi
    leaq zv_audio_delay(%rip), %rcx
    leaq zv_audio_state(%rip), %r8
    leaq zv_audio_params(%rip), %r9
    movss 0(%r9), %xmm0
    movss 4(%r9), %xmm1
    movss 8(%r9), %xmm2
    movss 12(%r9), %xmm3
    movss 16(%r9), %xmm4
    movss 20(%r9), %xmm5
    movss 24(%r9), %xmm6
    movss 28(%r9), %xmm7
    movss 32(%r9), %xmm8
    movss 36(%r9), %xmm9
    movl $48000, %r10d
    call *%rax
    xorl %eax, %eax
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size zv_render_glue, .-zv_render_glue

#elif defined(__aarch64__)
// x0 input area, x1 output, x2 frames, x3 delay area, x6 parameter block, w8 48000,
// s0..s9 parameters 0..9, q16..q31 the state block (stored back after the call).
    .text
    .globl zv_render_glue
    .hidden zv_render_glue
    .type zv_render_glue, %function
    .p2align 4
zv_render_glue:
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    stp d8, d9, [sp, #-64]!
    stp d10, d11, [sp, #16]
    stp d12, d13, [sp, #32]
    stp d14, d15, [sp, #48]
    mov x11, x2
    mov w2, w1
    mov x1, x0
    adrp x0, zv_audio_input
    add x0, x0, :lo12:zv_audio_input
    adrp x10, zv_audio_params
    add x10, x10, :lo12:zv_audio_params
    ldr s0, [x10]
    ldr s1, [x10, #4]
    ldr s2, [x10, #8]
    ldr s3, [x10, #12]
    ldr s4, [x10, #16]
    ldr s5, [x10, #20]
    ldr s6, [x10, #24]
    ldr s7, [x10, #28]
    ldr s8, [x10, #32]
    ldr s9, [x10, #36]
    adrp x9, zv_audio_state
    add x9, x9, :lo12:zv_audio_state
    ldp q16, q17, [x9]
    ldp q18, q19, [x9, #32]
    ldp q20, q21, [x9, #64]
    ldp q22, q23, [x9, #96]
    ldp q24, q25, [x9, #128]
    ldp q26, q27, [x9, #160]
    ldp q28, q29, [x9, #192]
    ldp q30, q31, [x9, #224]
    adrp x3, zv_audio_delay
    add x3, x3, :lo12:zv_audio_delay
    mov w8, #48000
    mov x6, x10
    blr x11
    adrp x9, zv_audio_state
    add x9, x9, :lo12:zv_audio_state
    stp q16, q17, [x9]
    stp q18, q19, [x9, #32]
    stp q20, q21, [x9, #64]
    stp q22, q23, [x9, #96]
    stp q24, q25, [x9, #128]
    stp q26, q27, [x9, #160]
    stp q28, q29, [x9, #192]
    stp q30, q31, [x9, #224]
    ldp d14, d15, [sp, #48]
    ldp d12, d13, [sp, #32]
    ldp d10, d11, [sp, #16]
    ldp d8, d9, [sp], #64
    mov w0, wzr
    ldp x29, x30, [sp], #16
    ret
    .size zv_render_glue, .-zv_render_glue
#else
#error "render glue: unsupported architecture"
#endif
    .section .note.GNU-stack, "", @progbits
