#include "bridge/files/ForthDecodeEngine.h"

#include "bridge/files/NativeLibraryPath.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

// One loaded copy of the library: its exports, whether its init ran, and the queue its calls
// run on. One binding per library path serves the whole process (a second open of the path
// would share its data area), until a call in it is given up on; then a private copy of the
// library with a queue of its own takes its place. Bindings are never unloaded.
struct ForthDecodeEngine::Binding {
    void* dylib = nullptr;
    bool initialized = false;
    void (*fnInit)() = nullptr;
    void (*fnSetPath)(const char*, int64_t) = nullptr;
    void (*fnSetBuf)(float*, int64_t) = nullptr;
    int64_t (*fnProbe)() = nullptr;
    int64_t (*fnDecode)() = nullptr;
    const uint32_t* (*fnGetMetadata)() = nullptr;
    int64_t (*fnGetOverview)(float*, int64_t) = nullptr;
    void (*fnCleanup)() = nullptr;
    std::unique_ptr<SerialQueue> queue;

    bool canProbe() const { return fnInit && fnSetPath && fnProbe && fnGetMetadata && fnCleanup; }
    bool canDecode() const {
        return fnInit && fnSetPath && fnSetBuf && fnDecode && fnGetMetadata && fnGetOverview && fnCleanup;
    }
    void ensureInitialized() {
        if (initialized) return;
        fnInit();
        initialized = true;
    }
    void bindExports();
};

namespace {

template <typename F>
void bind(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(lib, name));
    if (!slot) log::line(std::string("[ForthDecodeEngine] symbol not found: ") + name);
}

// A copy of the library in an anonymous file: loaded from there it is a library of its own, with
// a data area no earlier copy shares. Absent when it cannot be made.
std::optional<std::string> privateCopy(const std::string& path, int& fdOut) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return std::nullopt;
    const int out = ::memfd_create("zv_decode", MFD_CLOEXEC);
    bool ok = out >= 0;
    char buf[1 << 16];
    for (ssize_t n; ok && (n = ::read(in, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            ok = w > 0;
            done += w;
        }
    }
    ::close(in);
    if (!ok) {
        if (out >= 0) ::close(out);
        return std::nullopt;
    }
    fdOut = out;
    return "/proc/self/fd/" + std::to_string(out);
}

} // namespace

std::shared_ptr<ForthDecodeEngine::Binding> ForthDecodeEngine::openBinding(const std::string& path, bool copy) {
    auto b = std::make_shared<Binding>();
    int fd = -1;
    std::optional<std::string> file = path;
    if (copy) {
        file = privateCopy(path, fd);
        if (!file) {
            log::line("[ForthDecodeEngine] cannot load a fresh copy of " + path);
            return b;
        }
    }
    void* lib = ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (fd >= 0) ::close(fd);  // the mapping stays
    if (!lib) {
        const char* err = ::dlerror();
        log::line(std::string("[ForthDecodeEngine] dlopen failed: ") + (err ? err : "unknown error"));
        return b;
    }
    b->dylib = lib;
    b->bindExports();
    b->queue = std::make_unique<SerialQueue>("com.zelvar.forth-decode");
    return b;
}

// The binding in use for each library path, and the ones given up on (their threads cannot be
// stopped and may still run the copy's code): both live as long as the process.
struct ForthDecodeEngine::Bindings {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Binding>> current;
    std::vector<std::shared_ptr<Binding>> wedged;
};

ForthDecodeEngine::Bindings& ForthDecodeEngine::bindings() {
    static auto* all = new Bindings();
    return *all;
}

namespace {

int64_t fileBytes(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

} // namespace

void ForthDecodeEngine::Binding::bindExports() {
    bind(dylib, "_zv_decode_init", fnInit);
    bind(dylib, "_zv_decode_set_path", fnSetPath);
    bind(dylib, "_zv_decode_set_buf", fnSetBuf);
    bind(dylib, "_zv_decode_probe", fnProbe);
    bind(dylib, "_zv_decode_run", fnDecode);
    bind(dylib, "_zv_decode_get_metadata", fnGetMetadata);
    bind(dylib, "_zv_decode_get_overview", fnGetOverview);
    bind(dylib, "_zv_decode_cleanup", fnCleanup);
}

std::optional<std::string> ForthDecodeEngine::defaultLibraryPath() { return files::findNativeLibrary("zv_decode"); }

ForthDecodeEngine::ForthDecodeEngine(std::optional<std::string> libraryPath) : libraryPath_(std::move(libraryPath)) {
    unbound_ = std::make_shared<Binding>();
    if (!libraryPath_) return;
    Bindings& all = bindings();
    std::lock_guard lock(all.mutex);
    auto& slot = all.current[*libraryPath_];
    if (!slot) {
        auto opened = openBinding(*libraryPath_, false);
        if (!opened->dylib) {
            all.current.erase(*libraryPath_);  // tried again by the next bridge made for it
            return;
        }
        slot = std::move(opened);
    }
    bound_ = true;
}

ForthDecodeEngine::~ForthDecodeEngine() {
    // Nothing may stay open in the library: every call already ends with a cleanup.
    if (auto b = current(); b->dylib && b->fnCleanup) b->queue->async([b] { b->fnCleanup(); });
}

bool ForthDecodeEngine::isAvailable() const {
    const auto b = current();
    return b->dylib && b->fnDecode;
}

std::shared_ptr<ForthDecodeEngine::Binding> ForthDecodeEngine::current() const {
    if (!bound_) return unbound_;
    Bindings& all = bindings();
    std::lock_guard lock(all.mutex);
    return all.current[*libraryPath_];
}

std::chrono::milliseconds ForthDecodeEngine::timeLimitFor(int64_t fileBytes) {
    return std::chrono::seconds(30) + std::chrono::seconds(std::max<int64_t>(0, fileBytes) >> 22);
}

void ForthDecodeEngine::setTimeLimit(std::optional<std::chrono::milliseconds> limit) {
    std::lock_guard lock(mutex_);
    timeLimit_ = limit;
}

void ForthDecodeEngine::replaceWedged(const std::shared_ptr<Binding>& wedged) {
    Bindings& all = bindings();
    std::lock_guard lock(all.mutex);
    all.wedged.push_back(wedged);
    auto& slot = all.current[*libraryPath_];
    // Another bridge of the same library may have replaced it already.
    if (slot == wedged) slot = openBinding(*libraryPath_, true);
}

template <typename Result, typename Work>
std::optional<Result> ForthDecodeEngine::runLimited(const std::string& path, Work work, std::shared_ptr<void> keepAlive) {
    std::shared_ptr<Binding> b = current();
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<Result> result;
    };
    auto outcome = std::make_shared<Outcome>();
    // The job owns everything it touches while it runs: the path bytes the library reads, the
    // buffer it writes, the binding it calls. It lets go of them before it reports, so the last
    // owner of a binding is never the binding's own queue.
    auto job = [b, outcome, work, path, keepAlive]() mutable {
        std::optional<Result> r = work(*b, path);
        b.reset();
        keepAlive.reset();
        std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(r);
        outcome->finished = true;
        outcome->done.notify_all();
    };
    if (b->queue->isCurrent()) {
        job();
        return outcome->result;
    }
    std::chrono::milliseconds limit;
    {
        std::lock_guard lock(mutex_);
        limit = timeLimit_ ? *timeLimit_ : timeLimitFor(fileBytes(path));
    }
    b->queue->async(job);
    std::unique_lock lock(outcome->mutex);
    if (outcome->done.wait_for(lock, limit, [&] { return outcome->finished; })) return outcome->result;
    lock.unlock();
    log::line("[ForthDecodeEngine] gave up on " + path + " after " +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
              " s; later files go to a fresh decoder");
    replaceWedged(b);
    return std::nullopt;
}

std::optional<ForthDecodeEngine::ProbeResult> ForthDecodeEngine::probe(const std::string& path) {
    if (!current()->canProbe()) return std::nullopt;
    return runLimited<ProbeResult>(
        path,
        [](Binding& b, const std::string& p) -> std::optional<ProbeResult> {
            b.ensureInitialized();
            // The library keeps the address until the call that uses it returns.
            b.fnSetPath(p.data(), int64_t(p.size()));
            if (b.fnProbe() != 0) {
                b.fnCleanup();
                return std::nullopt;
            }
            const uint32_t* m = b.fnGetMetadata();
            ProbeResult result{int64_t(m[2]), m[1], m[0]};
            b.fnCleanup();
            return result;
        },
        {});
}

std::vector<std::optional<ForthDecodeEngine::ProbeResult>> ForthDecodeEngine::probe(
    const std::vector<std::string>& paths) {
    // One file at a time, each under its own time limit, so one stuck file cannot hold the rest.
    std::vector<std::optional<ProbeResult>> results;
    results.reserve(paths.size());
    for (const std::string& path : paths) results.push_back(probe(path));
    return results;
}

std::optional<ForthDecodeEngine::DecodeResult> ForthDecodeEngine::decode(const std::string& path, float* buffer,
                                                                         int64_t capacity,
                                                                         std::shared_ptr<void> keepAlive) {
    if (!current()->canDecode()) return std::nullopt;
    return runLimited<DecodeResult>(
        path,
        [buffer, capacity](Binding& b, const std::string& p) -> std::optional<DecodeResult> {
            b.ensureInitialized();
            b.fnSetPath(p.data(), int64_t(p.size()));
            b.fnSetBuf(buffer, capacity);
            const int64_t n = b.fnDecode();
            if (n < 1) {
                b.fnCleanup();
                return std::nullopt;
            }
            const uint32_t* m = b.fnGetMetadata();
            DecodeResult r;
            r.sampleRate = m[0];
            r.channels = m[1];
            r.frames = n;
            r.overview.assign(4096, 0.0f);
            const int64_t got = b.fnGetOverview(r.overview.data(), 4096);
            r.overview.resize(size_t(std::clamp<int64_t>(got, 0, 4096)));
            b.fnCleanup();
            return r;
        },
        std::move(keepAlive));
}

} // namespace zv
