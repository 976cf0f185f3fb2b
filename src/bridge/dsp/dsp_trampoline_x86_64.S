// dsp_trampoline for x86_64 (System V). Loaded code may clobber every register, the MXCSR, the
// x87 control word and stack and the direction flag; only the stack pointer must come back
// unchanged.
#if defined(__x86_64__)
    .text
    .globl dsp_trampoline
    .type dsp_trampoline, @function
    .p2align 4
dsp_trampoline:
    // rdi code, rsi params, rdx state, rcx output, r8 frames, r9 aux, [rsp+8] block,
    // [rsp+16] context
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    movq 16(%rbp), %r10          // block
    movq 24(%rbp), %r11          // context
    movq %rsp, %rax              // saved-register area, restored from the frame below
    subq $176, %rsp
    andq $-16, %rsp
    // frame: [0,128) DspInvocation, 128 mxcsr, 132 x87 control word, 136 saved rsp
    movq %rsi, 0(%rsp)
    movq %rdx, 8(%rsp)
    movq %rcx, 16(%rsp)
    movq %r8, 24(%rsp)
    movq %r9, 32(%rsp)
    movq %r10, 40(%rsp)
    movq 0(%r11), %rdx
    movq %rdx, 48(%rsp)
    movq 8(%r11), %rdx
    movq %rdx, 56(%rsp)
    movq 16(%r11), %rdx
    movq %rdx, 64(%rsp)
    movq 24(%r11), %rdx
    movq %rdx, 72(%rsp)
    movq 32(%r11), %rdx
    movq %rdx, 80(%rsp)
    movq 40(%r11), %rdx
    movq %rdx, 88(%rsp)
    movq 48(%r11), %rdx
    movq %rdx, 96(%rsp)
    movq 56(%r11), %rdx
    movq %rdx, 104(%rsp)
    movq 64(%r11), %rdx
    movq %rdx, 112(%rsp)
    movq 72(%r11), %rdx
    movq %rdx, 120(%rsp)
    stmxcsr 128(%rsp)
    fnstcw 132(%rsp)
    movq %rax, 136(%rsp)
    movq %rdi, %rax
    movq %rsp, %rdi
    call *%rax
    // only the stack pointer is trusted here; the x87 stack goes back empty
    cld
    fninit
    ldmxcsr 128(%rsp)
    fldcw 132(%rsp)
    movq 136(%rsp), %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size dsp_trampoline, .-dsp_trampoline
#endif
    .section .note.GNU-stack,"",@progbits
