#pragma once
// A JACK client that plays a sine into the recorder's input ports on the private test server.
#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zv::test {

inline bool jackConfigured() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

class SineClient {
public:
    explicit SineClient(double hz = 440.0, float amplitude = 0.5f) : hz_(hz), amplitude_(amplitude) {
        client_ = jack_client_open("zv-test-sine", JackNoStartServer, nullptr);
        if (!client_) return;
        rate_ = jack_get_sample_rate(client_);
        for (int i = 0; i < 2; ++i) {
            const std::string name = "out_" + std::to_string(i + 1);
            ports_[i] = jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        }
        jack_set_process_callback(client_, &SineClient::process, this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~SineClient() {
        if (client_) jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr; }

    // Connects the sine to every input port of clients whose name starts with prefix.
    int connectTo(const char* prefix) {
        if (!client_) return 0;
        const std::string pattern = std::string("^") + prefix + "[^:]*:";
        const char** names = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
        int n = 0;
        for (int i = 0; names && names[i]; ++i) {
            if (jack_connect(client_, jack_port_name(ports_[i % 2]), names[i]) == 0) ++n;
        }
        if (names) jack_free(names);
        return n;
    }

private:
    static int process(jack_nframes_t n, void* arg) {
        auto* self = static_cast<SineClient*>(arg);
        auto* l = static_cast<float*>(jack_port_get_buffer(self->ports_[0], n));
        auto* r = static_cast<float*>(jack_port_get_buffer(self->ports_[1], n));
        for (jack_nframes_t i = 0; i < n; ++i) {
            const float v = self->amplitude_ * float(std::sin(self->phase_));
            l[i] = v;
            r[i] = v;
            self->phase_ += 2 * M_PI * self->hz_ / self->rate_;
            if (self->phase_ > 2 * M_PI) self->phase_ -= 2 * M_PI;
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* ports_[2] = {};
    double hz_;
    float amplitude_;
    double rate_ = 48000;
    double phase_ = 0;
};

} // namespace zv::test
