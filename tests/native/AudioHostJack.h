#pragma once
// Real JACK parts for the audio host tests: a private jackd started and killed by PID, and a
// capture client whose input ports receive what another client plays.
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <fftw3.h>

namespace zv::test {

inline bool jackServerAnswers(const std::string& name) {
    jack_status_t status{};
    jack_client_t* c = jack_client_open("zv-probe", jack_options_t(JackNoStartServer | JackServerName), &status,
                                        name.c_str());
    if (!c) return false;
    jack_client_close(c);
    return true;
}

// A private dummy-backend jackd; killed by its PID when the object goes, or by the kernel when
// the test process ends.
class PrivateJackd {
public:
    // `sync`: the server waits for every client each cycle, so a client that runs late on a
    // loaded machine delays the cycle instead of losing its output (what a test hears then
    // keeps the engine's own timeline).
    explicit PrivateJackd(unsigned rate, unsigned period = 256, bool sync = false) : sync_(sync) {
        static std::atomic<int> counter{0};
        name_ = "zv-E-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        start(rate, period);
    }
    ~PrivateJackd() { kill(); }
    PrivateJackd(const PrivateJackd&) = delete;
    PrivateJackd& operator=(const PrivateJackd&) = delete;

    const std::string& name() const { return name_; }
    bool running() const { return pid_ > 0; }

    bool start(unsigned rate, unsigned period = 256) {
        if (pid_ > 0) return true;
        const std::string r = std::to_string(rate), p = std::to_string(period);
        std::vector<std::string> args = {"jackd", "-n", name_, "-r"};
        if (sync_) args.push_back("-S");
        for (const char* a : {"-d", "dummy", "-r"}) args.emplace_back(a);
        args.insert(args.end(), {r, "-p", p});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The server ends with the test process, also when a test crashes: the kernel sends it
        // SIGTERM when its parent goes. Only async-signal-safe calls between fork and exec.
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execvp("jackd", argv.data());
            ::_exit(127);
        }
        pid_ = pid;
        for (int i = 0; i < 100; ++i) {
            if (jackServerAnswers(name_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill();
        return false;
    }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
    bool sync_ = false;
};

// Points JACK_DEFAULT_SERVER at a server for the life of the object.
class JackServerEnv {
public:
    explicit JackServerEnv(const std::string& name) {
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) old_ = old;
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    }
    ~JackServerEnv() {
        if (old_)
            ::setenv("JACK_DEFAULT_SERVER", old_->c_str(), 1);
        else
            ::unsetenv("JACK_DEFAULT_SERVER");
    }

private:
    std::optional<std::string> old_;
};

// Records `frames` frames of two input ports, fed from the ports of the newest client whose
// name starts with `source`.
class CaptureClient {
public:
    CaptureClient(const std::string& server, size_t frames) : left_(frames), right_(frames) {
        jack_status_t status{};
        client_ = jack_client_open("zv-capture", jack_options_t(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (!client_) return;
        in_[0] = jack_port_register(client_, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in_[1] = jack_port_register(client_, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &CaptureClient::process, this);
        rate_ = jack_get_sample_rate(client_);
        jack_activate(client_);
    }
    ~CaptureClient() {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    bool ok() const { return client_ && in_[0] && in_[1]; }
    unsigned rate() const { return rate_; }

    // Connects the output ports "<client>:outport 0/1" of the newest matching client.
    bool connectFrom(const std::string& clientPrefix, int channels) {
        const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        if (!ports) return false;
        std::vector<std::string> matches;
        const std::regex re("^" + clientPrefix + "[^:]*:outport [0-9]+$");
        for (int i = 0; ports[i]; ++i)
            if (std::regex_match(ports[i], re)) matches.push_back(ports[i]);
        jack_free(ports);
        if (int(matches.size()) < channels) return false;
        std::vector<std::string> last(matches.end() - channels, matches.end());
        for (int c = 0; c < 2; ++c) {
            const std::string& src = last[std::min(c, channels - 1)];
            if (jack_connect(client_, src.c_str(), jack_port_name(in_[c])) != 0) return false;
        }
        return true;
    }

    // Starts recording (after a settle time the caller chose) and waits until full.
    bool record(std::chrono::milliseconds timeout) {
        pos_.store(0);
        armed_.store(true);
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pos_.load() >= left_.size()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

private:
    static int process(jack_nframes_t n, void* arg) {
        auto* self = static_cast<CaptureClient*>(arg);
        if (!self->armed_.load(std::memory_order_acquire)) return 0;
        const float* l = static_cast<const float*>(jack_port_get_buffer(self->in_[0], n));
        const float* r = static_cast<const float*>(jack_port_get_buffer(self->in_[1], n));
        size_t pos = self->pos_.load(std::memory_order_relaxed);
        const size_t take = std::min<size_t>(n, self->left_.size() - pos);
        std::copy(l, l + take, self->left_.begin() + long(pos));
        std::copy(r, r + take, self->right_.begin() + long(pos));
        self->pos_.store(pos + take, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {nullptr, nullptr};
    unsigned rate_ = 0;
    std::vector<float> left_, right_;
    std::atomic<size_t> pos_{0};
    std::atomic<bool> armed_{false};
};

struct Spectrum {
    double peakHz = 0;
    double rms = 0;
};

// Hann-windowed FFT peak and the plain RMS of the signal. The peak is placed between bins by a
// parabola through the logarithms of the three magnitudes around it, which for a Hann window is
// within about 0.02 bin of a steady sine's frequency (0.03 Hz, 0.1 cent at 440 Hz for 32768
// samples at 48 kHz); a capture that dropped a cycle on a loaded machine is further off.
inline Spectrum analyse(const std::vector<float>& x, double rate) {
    const int n = int(x.size());
    std::vector<float> in(size_t(n), 0.0f);
    double sq = 0;
    for (int i = 0; i < n; ++i) {
        sq += double(x[size_t(i)]) * x[size_t(i)];
        in[size_t(i)] = float(x[size_t(i)] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1))));
    }
    std::vector<fftwf_complex> out(size_t(n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    std::vector<double> mag(out.size());
    for (size_t k = 0; k < out.size(); ++k) mag[k] = std::hypot(out[k][0], out[k][1]);
    size_t peak = 1;
    for (size_t k = 1; k + 1 < mag.size(); ++k)
        if (mag[k] > mag[peak]) peak = k;
    double offset = 0;
    if (peak > 0 && peak + 1 < mag.size()) {
        const double floor = 1e-30;
        const double a = std::log(mag[peak - 1] + floor), b = std::log(mag[peak] + floor),
                     c = std::log(mag[peak + 1] + floor);
        const double d = a - 2 * b + c;
        if (d != 0) offset = std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
    }
    return {(double(peak) + offset) * rate / n, std::sqrt(sq / n)};
}

} // namespace zv::test
