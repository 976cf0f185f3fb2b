// Test helpers for the trampoline: a blob that clobbers every register it can, and a caller that
// plants sentinels in the callee-saved registers and the control state and records what comes back.
#if defined(__x86_64__)
    .text
    .globl zv_test_clobber_blob_start, zv_test_clobber_blob_end
zv_test_clobber_blob_start:
    movq 8(%rdi), %rax              // invocation->state
    movl $0x449a4000, (%rax)        // state[0] = 1234.0f, written in place
    movabsq $0xdeadbeefdeadbeef, %rax
    movq %rax, %rbx
    movq %rax, %rbp
    movq %rax, %rcx
    movq %rax, %rdx
    movq %rax, %rsi
    movq %rax, %rdi
    movq %rax, %r8
    movq %rax, %r9
    movq %rax, %r10
    movq %rax, %r11
    movq %rax, %r12
    movq %rax, %r13
    movq %rax, %r14
    movq %rax, %r15
    movq %rax, %xmm0
    pshufd $0, %xmm0, %xmm0
    movdqa %xmm0, %xmm1
    movdqa %xmm0, %xmm6
    movdqa %xmm0, %xmm15
    pushq $0x7f80                   // round toward zero, all exceptions masked
    ldmxcsr (%rsp)
    movw $0x0c7f, (%rsp)            // x87: round toward zero
    fldcw (%rsp)
    popq %rax
    fld1                            // leave the x87 stack loaded
    fld1
    std
    ret
zv_test_clobber_blob_end:

    .globl zv_test_return_blob_start, zv_test_return_blob_end
zv_test_return_blob_start:
    ret
zv_test_return_blob_end:

// A choir program that shows what it reads: every output sample is parameter 52 (voice 0's level).
    .globl zv_test_level_blob_start, zv_test_level_blob_end
zv_test_level_blob_start:
    movq 0(%rdi), %rax              // invocation->params
    movss 208(%rax), %xmm0          // float 52
    movq 16(%rdi), %rcx             // invocation->output
    movq 24(%rdi), %rdx             // invocation->frames
1:  testq %rdx, %rdx
    jz 2f
    movss %xmm0, (%rcx)
    addq $4, %rcx
    decq %rdx
    jmp 1b
2:  ret
zv_test_level_blob_end:

// uint64_t seen[8]: rbx rbp r12 r13 r14 r15, then mxcsr | fpcw<<32 | fpsw<<48, rflags
// void zv_test_trampoline_probe(const uint64_t args[8], uint64_t* seen)
    .globl zv_test_trampoline_probe
    .type zv_test_trampoline_probe, @function
zv_test_trampoline_probe:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $24, %rsp
    movq %rsi, 0(%rsp)
    stmxcsr 8(%rsp)
    fnstcw 12(%rsp)
    movl $0x9fc0, 16(%rsp)          // flush-to-zero, denormals-are-zero, masked
    ldmxcsr 16(%rsp)
    movw $0x027f, 20(%rsp)          // x87: 53-bit precision
    fldcw 20(%rsp)
    movq %rdi, %rax
    pushq 56(%rax)                  // context
    pushq 48(%rax)                  // block
    movq 8(%rax), %rsi
    movq 16(%rax), %rdx
    movq 24(%rax), %rcx
    movq 32(%rax), %r8
    movq 40(%rax), %r9
    movq 0(%rax), %rdi
    movabsq $0x1111111111111111, %rbx
    movabsq $0x2222222222222222, %rbp
    movabsq $0x3333333333333333, %r12
    movabsq $0x4444444444444444, %r13
    movabsq $0x5555555555555555, %r14
    movabsq $0x6666666666666666, %r15
    call dsp_trampoline@PLT
    addq $16, %rsp
    movq 0(%rsp), %rax
    movq %rbx, 0(%rax)
    movq %rbp, 8(%rax)
    movq %r12, 16(%rax)
    movq %r13, 24(%rax)
    movq %r14, 32(%rax)
    movq %r15, 40(%rax)
    movq $0, 48(%rax)
    stmxcsr 48(%rax)
    fnstcw 52(%rax)
    fnstsw 54(%rax)
    pushfq
    popq %rcx
    movq %rcx, 56(%rax)
    ldmxcsr 8(%rsp)
    fldcw 12(%rsp)
    addq $24, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size zv_test_trampoline_probe, .-zv_test_trampoline_probe
#endif
    .section .note.GNU-stack,"",@progbits
