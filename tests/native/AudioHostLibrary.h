#pragma once
// Opens a private copy of an audio host library, so every test starts from a fresh data area
// even when the tests of a program run in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zv::test {

struct HostLibrary {
    void* handle = nullptr;
    int64_t (*init)() = nullptr;
    int64_t (*start)() = nullptr;
    void (*stop)() = nullptr;
    void (*setCallback)(uint64_t) = nullptr;
    int64_t (*load)(const char*, int64_t) = nullptr;
    int64_t (*swap)(const char*, int64_t) = nullptr;
    void (*setParam)(uint64_t, int64_t) = nullptr;
    void (*paramsPtr)(uint64_t*) = nullptr;
    void (*setDevice)(const char*, int64_t) = nullptr;
    void (*setFrames)(int64_t) = nullptr;
    void (*setInputDevice)(const char*, int64_t) = nullptr;
    int64_t (*describeInput)(char*, int64_t) = nullptr;
    void (*useInput)(int64_t) = nullptr;

    explicit HostLibrary(const std::string& name) {
        namespace fs = std::filesystem;
        static int counter = 0;
        const fs::path src = fs::path(ZV_NATIVE_DIR) / ("lib" + name + ".so");
        const fs::path dir = fs::temp_directory_path() / ("zv-host-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path copy = dir / ("lib" + name + "-" + std::to_string(counter++) + ".so");
        std::error_code ec;
        fs::copy_file(src, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) return;
        // Kept open for the life of the process: its stream threads may outlive the test.
        handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        fs::remove(copy, ec);
        if (!handle) return;
        bind(init, "_zv_audio_init");
        bind(start, "_zv_audio_start");
        bind(stop, "_zv_audio_stop");
        bind(setCallback, "_zv_set_host_callback");
        bind(load, "_zv_wf_load");
        bind(swap, "_zv_wf_swap");
        bind(setParam, "_zv_wf_set_param");
        bind(paramsPtr, "_zv_wf_params_ptr");
        bind(setDevice, "_zv_audio_set_output_device");
        bind(setFrames, "_zv_audio_set_buffer_frames");
        bind(setInputDevice, "_zv_audio_set_input_device");
        bind(describeInput, "_zv_audio_describe_input");
        bind(useInput, "_zv_audio_use_input");
    }
    bool ok() const { return handle && init && start && stop && load && swap && setParam && paramsPtr; }
    float* params() const {
        uint64_t p = 0;
        paramsPtr(&p);
        return reinterpret_cast<float*>(p);
    }
    int64_t loadPath(const std::string& p) const { return load(p.data(), int64_t(p.size())); }
    int64_t swapPath(const std::string& p) const { return swap(p.data(), int64_t(p.size())); }
    void inputDevice(const std::string& name) const { setInputDevice(name.data(), int64_t(name.size())); }
    // What the open stream records from; empty when it has no input.
    std::string inputDescription() const {
        char text[640] = {0};
        return describeInput && describeInput(text, int64_t(sizeof text)) > 0 ? std::string(text) : std::string();
    }

private:
    template <typename F>
    void bind(F& slot, const char* symbol) {
        slot = reinterpret_cast<F>(::dlsym(handle, symbol));
    }
};

// Captures what the library writes to standard output during a scope.
class StdoutCapture {
public:
    StdoutCapture() { ::testing::internal::CaptureStdout(); }
    std::string take() {
        if (done_) return {};
        done_ = true;
        return ::testing::internal::GetCapturedStdout();
    }
    ~StdoutCapture() { take(); }

private:
    bool done_ = false;
};

} // namespace zv::test
