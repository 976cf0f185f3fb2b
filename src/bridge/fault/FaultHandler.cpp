// The fault signal handler and its report. Everything here runs inside a signal handler: only
// async-signal-safe system calls, static buffers, no lock, no allocation.
#include "bridge/fault/FaultCapture.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace zv::fault {
extern Breadcrumb gBreadcrumbs[kBreadcrumbCount];
extern std::atomic<uint64_t> gBreadcrumbIndex;
} // namespace zv::fault

namespace {

std::atomic<int> gInstalled{0};
std::atomic<int> gTripped{0};
char gLogFolder[256];
char gBuildHash[48];
char gFactoryHash[48];
alignas(16) char gAltStack[65536];

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

void copyCut(char* dst, size_t cap, const char* src) {
    size_t n = 0;
    if (src)
        while (n + 1 < cap && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    dst[n] = '\0';
}

// Formats into a fixed buffer and writes it out whenever it fills past the mark.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : fd_(fd) {}

    void text(const char* s) {
        while (*s) {
            if (len_ == sizeof buf_) flush();
            buf_[len_++] = *s++;
        }
        if (len_ > 7936) flush();
    }
    void dec(uint64_t v) {
        char d[24];
        int n = 0;
        do {
            d[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        digits(d, n);
    }
    void hex(uint64_t v) {
        char d[20];
        int n = 0;
        do {
            d[n++] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        } while (v);
        text("0x");
        digits(d, n);
    }
    void flush() {
        size_t off = 0;
        while (off < len_) {
            const ssize_t w = ::write(fd_, buf_ + off, len_ - off);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            off += size_t(w);
        }
        len_ = 0;
    }

private:
    void digits(const char* reversed, int n) {
        char out[24];
        for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
        out[n] = '\0';
        text(out);
    }
    int fd_;
    char buf_[8192];
    size_t len_ = 0;
};

const char* signalName(int sig) {
    switch (sig) {
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGBUS: return "SIGBUS";
    case SIGSEGV: return "SIGSEGV";
    default: return "SIG?";
    }
}

// "label" (with its number, when one is given) padded so that every value starts in the same
// column, then ": ".
void label(ReportWriter& w, const char* name, int number, int width) {
    char l[16];
    int n = 0;
    for (const char* p = name; *p && n < 8; ++p) l[n++] = *p;
    if (number >= 0) {
        if (number >= 10) l[n++] = char('0' + number / 10);
        l[n++] = char('0' + number % 10);
    }
    while (n < width) l[n++] = ' ';
    l[n++] = ':';
    l[n++] = ' ';
    l[n] = '\0';
    w.text(l);
}

void reg(ReportWriter& w, const char* name, int number, int width, uint64_t value) {
    label(w, name, number, width);
    w.hex(value);
    w.text("\n");
}

void vec(ReportWriter& w, const char* name, int number, int width, uint64_t hi, uint64_t lo) {
    label(w, name, number, width);
    w.hex(hi);
    w.text(":");
    w.hex(lo);
    w.text("\n");
}

void writeRegisters(ReportWriter& w, const ucontext_t* uc) {
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    w.text("--- GP registers ---\n");
    static const struct { const char* name; int index; } gp[] = {
        {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},
        {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"rip", REG_RIP}, {"efl", REG_EFL}};
    for (const auto& r : gp) reg(w, r.name, -1, 3, uint64_t(g[r.index]));
    w.flush();
    w.text("\n--- SSE (XMM0-XMM15 as two u64s hi:lo) ---\n");
    const auto* fp = uc->uc_mcontext.fpregs;
    if (fp) {
        for (int i = 0; i < 16; ++i) {
            const uint32_t* e = fp->_xmm[i].element;
            vec(w, "xmm", i, 5, uint64_t(e[3]) << 32 | e[2], uint64_t(e[1]) << 32 | e[0]);
        }
        reg(w, "mxcsr", -1, 5, fp->mxcsr);
        reg(w, "fcw", -1, 5, fp->cwd);
    } else {
        w.text("(fpregs unavailable)\n");
    }
    w.text("\n");
#elif defined(__aarch64__)
    const auto& m = uc->uc_mcontext;
    w.text("--- GP registers ---\n");
    for (int i = 0; i < 29; ++i) reg(w, "x", i, 3, m.regs[i]);
    reg(w, "fp", -1, 3, m.regs[29]);
    reg(w, "lr", -1, 3, m.regs[30]);
    reg(w, "sp", -1, 3, m.sp);
    reg(w, "pc", -1, 3, m.pc);
    w.text("cpsr:");
    w.hex(m.pstate);
    w.text("\n");
    w.flush();
    w.text("\n--- NEON (Q0-Q31 as two u64s hi:lo) ---\n");
    // The FP/SIMD record sits among the context records in __reserved.
    struct FpSimd {
        uint32_t magic, size, fpsr, fpcr;
        __uint128_t vregs[32];
    };
    const FpSimd* fpsimd = nullptr;
    for (size_t off = 0; off + 8 <= sizeof m.__reserved;) {
        uint32_t magic, size;
        std::memcpy(&magic, m.__reserved + off, 4);
        std::memcpy(&size, m.__reserved + off + 4, 4);
        if (magic == 0 || size < 8) break;
        if (magic == 0x46508001u && off + sizeof(FpSimd) <= sizeof m.__reserved) {
            fpsimd = reinterpret_cast<const FpSimd*>(m.__reserved + off);
            break;
        }
        off += size;
    }
    if (fpsimd) {
        for (int i = 0; i < 32; ++i)
            vec(w, "q", i, 3, uint64_t(fpsimd->vregs[i] >> 64), uint64_t(fpsimd->vregs[i]));
        reg(w, "fpsr", -1, 4, fpsimd->fpsr);
        reg(w, "fpcr", -1, 4, fpsimd->fpcr);
    } else {
        w.text("(fpsimd unavailable)\n");
    }
    w.text("\n");
#else
    (void)uc;
    w.text("(mcontext unavailable)\n");
#endif
}

void faultHandler(int sig, siginfo_t* info, void* context) {
    if (gTripped.exchange(1)) _exit(128 + sig);  // a fault while reporting one

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t seconds = uint64_t(now.tv_sec);
    const uint64_t pid = uint64_t(getpid());

    int fd = -1;
    if (gLogFolder[0] != '\0') {
        char path[352];
        {
            // Build the path with the same formatter, into a private buffer.
            size_t n = 0;
            auto put = [&](const char* s) {
                while (*s && n + 1 < sizeof path) path[n++] = *s++;
            };
            auto putDec = [&](uint64_t v) {
                char d[24];
                int k = 0;
                do {
                    d[k++] = char('0' + v % 10);
                    v /= 10;
                } while (v);
                while (k > 0 && n + 1 < sizeof path) path[n++] = d[--k];
            };
            put(gLogFolder);
            put("/fault-");
            putDec(pid);
            put("-");
            putDec(seconds);
            put(".txt");
            path[n] = '\0';
        }
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    const bool toStderr = fd < 0;
    if (toStderr) fd = STDERR_FILENO;

    ReportWriter w(fd);
    w.text("=== Zelvar audio fault ===\nsignal:      ");
    w.text(signalName(sig));
    w.text(" (");
    w.dec(uint64_t(sig));
    w.text(")\nsi_code:     ");
    w.dec(info ? uint64_t(int64_t(info->si_code)) : 0);
    w.text("\nsi_addr:     ");
    w.hex(info ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0);
    w.text("\nbuild_hash:  ");
    w.text(gBuildHash[0] ? gBuildHash : "(unset)");
    w.text("\nfactory_hash:");
    w.text(gFactoryHash[0] ? gFactoryHash : "(unset)");
    w.text("\npid:         ");
    w.dec(pid);
    w.text("\nunix_time:   ");
    w.dec(seconds);
    w.text("\n\n");
    if (context)
        writeRegisters(w, static_cast<const ucontext_t*>(context));
    else
        w.text("(mcontext unavailable)\n");
    w.flush();

    using zv::fault::gBreadcrumbIndex;
    using zv::fault::gBreadcrumbs;
    const uint64_t index = gBreadcrumbIndex.load(std::memory_order_acquire);
    const uint64_t n = index < uint64_t(zv::fault::kBreadcrumbCount) ? index : zv::fault::kBreadcrumbCount;
    w.text("--- Breadcrumbs (newest first, up to ");
    w.dec(zv::fault::kBreadcrumbCount);
    w.text(") ---\n");
    for (uint64_t k = 0; k < n; ++k) {
        const auto& b = gBreadcrumbs[(index - 1 - k) % zv::fault::kBreadcrumbCount];
        char tag[16];
        std::memcpy(tag, b.tag, sizeof tag);
        tag[15] = '\0';
        w.text("  [-");
        w.dec(k);
        w.text("] tag=");
        w.text(tag[0] ? tag : "?");
        w.text(" slot=");
        w.dec(b.slot);
        w.text(" pfunc=");
        w.dec(b.pfunc);
        w.text(" pos=");
        w.dec(b.pos);
        w.text(" frames=");
        w.dec(b.frames);
        w.text("\n");
    }
    w.text("\n=== end ===\n");
    w.flush();
    if (!toStderr) close(fd);

    // End by the same signal: default action, unblocked (it is blocked while we run).
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

} // namespace

extern "C" void zv_fault_install(const char* logFolder, const char* buildHash) {
    if (gInstalled.exchange(1)) return;
    copyCut(gLogFolder, sizeof gLogFolder, logFolder);
    copyCut(gBuildHash, sizeof gBuildHash, buildHash);

    stack_t ss{};
    ss.ss_sp = gAltStack;
    ss.ss_size = sizeof gAltStack;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = &faultHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : kFaultSignals) sigaction(sig, &sa, nullptr);
}

extern "C" void zv_fault_set_factory_hash(const char* hash) {
    copyCut(gFactoryHash, sizeof gFactoryHash, hash);
}

extern "C" int zv_fault_tripped(void) { return gTripped.load(); }
