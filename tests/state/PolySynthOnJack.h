#pragma once
// End to end on a private jackd: the engine state playing the poly synth through the audio host,
// and a JACK client that records what the engine plays.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <string>
#include <vector>

#include "../native/AudioHostJack.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace zv::test {

// Records everything its input receives from the moment it is connected; the frame count
// so far is readable at any time.
class JackRecorder {
public:
    JackRecorder(const std::string& server, std::size_t capacity) : left_(capacity)
    {
        jack_status_t status{};
        client_ = jack_client_open("zv-listen", jack_options_t(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (!client_) return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &JackRecorder::process, this);
        jack_activate(client_);
    }
    ~JackRecorder()
    {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    bool connectFrom(const std::string& prefix)
    {
        const char** ports = jack_get_ports(client_, (prefix + ".*").c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        if (!ports || !ports[0]) return false;
        const bool ok = jack_connect(client_, ports[0], jack_port_name(in_)) == 0;
        jack_free(ports);
        return ok;
    }
    std::size_t frames() const { return pos_.load(std::memory_order_acquire); }
    const std::vector<float>& left() const { return left_; }
    bool ok() const { return client_ && in_; }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<JackRecorder*>(arg);
        const float* l = static_cast<const float*>(jack_port_get_buffer(self->in_, n));
        const std::size_t pos = self->pos_.load(std::memory_order_relaxed);
        const std::size_t take = std::min<std::size_t>(n, self->left_.size() - pos);
        std::copy(l, l + take, self->left_.begin() + static_cast<long>(pos));
        self->pos_.store(pos + take, std::memory_order_release);
        return 0;
    }
    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    std::vector<float> left_;
    std::atomic<std::size_t> pos_{0};
};

inline bool waitFrames(const JackRecorder& r, std::size_t n)
{
    return zv::test::waitFor([&] { return r.frames() >= n; }, 5000);
}

// Where a sound starts after at least `quiet` frames of silence.
inline std::vector<std::size_t> onsets(const std::vector<float>& x, std::size_t from, std::size_t to,
                                       std::size_t quiet = 256)
{
    std::vector<std::size_t> found;
    std::size_t silent = quiet;
    for (std::size_t i = from; i < to; ++i) {
        if (std::fabs(x[i]) > 1e-4f) {
            if (silent >= quiet) found.push_back(i);
            silent = 0;
        } else {
            ++silent;
        }
    }
    return found;
}

// Whether a MIDI source whose name ends in `suffix` is listed (the input names its JACK ports).
inline bool listed(const std::vector<std::string>& names, const std::string& suffix)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}


// The state's audio host runs on a private jackd with the poly synth active, oscillator B off.
class PolySynthOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
        s.activateRiroDurev();
        ASSERT_TRUE(s.factoryActive.get()) << "poly program did not start";
        s.setRiroDurevOscBLevel(0.0f);
    }
    void TearDown() override { s.stopDawEngine(); }

    PrivateJackd server{48000, 256};
    JackServerEnv env{server.name()};
    TempHome home;
    EngineState s{48000, 256};
};

} // namespace zv::test
