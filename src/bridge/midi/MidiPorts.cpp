#include "bridge/midi/MidiPorts.h"

#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zv::midiports {

namespace {

// A short-lived client for looking at and wiring the graph; it owns no ports.
struct JackProbe {
    jack_client_t* client = jack_client_open("ZelvarProbe", JackNoStartServer, nullptr);
    ~JackProbe()
    {
        if (client) jack_client_close(client);
    }
};

} // namespace

bool jackServerAnswers()
{
    return JackProbe().client != nullptr;
}

RtMidi::Api preferredApi()
{
    return jackServerAnswers() ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

std::set<std::string> jackPorts(const char* pattern, unsigned long flags)
{
    std::set<std::string> names;
    JackProbe probe;
    if (!probe.client) return names;
    if (const char** ports = jack_get_ports(probe.client, pattern, JACK_DEFAULT_MIDI_TYPE, flags)) {
        for (const char** p = ports; *p; ++p) names.insert(*p);
        jack_free(ports);
    }
    return names;
}

bool jackConnect(const std::string& source, const std::string& destination)
{
    JackProbe probe;
    if (!probe.client) return false;
    const int rc = jack_connect(probe.client, source.c_str(), destination.c_str());
    return rc == 0 || rc == EEXIST;
}

bool jackDisconnect(const std::string& source, const std::string& destination)
{
    JackProbe probe;
    if (!probe.client) return false;
    jack_port_t* port = jack_port_by_name(probe.client, source.c_str());
    if (!port || !jack_port_connected_to(port, destination.c_str())) return true;
    return jack_disconnect(probe.client, source.c_str(), destination.c_str()) == 0;
}

std::string portPart(RtMidi::Api api, const std::string& full)
{
    std::string s = full;
    if (api == RtMidi::LINUX_ALSA) {
        const auto space = s.rfind(' ');
        if (space != std::string::npos && s.find(':', space) != std::string::npos) s.resize(space);
    }
    const auto colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

std::string clientPart(const std::string& full)
{
    const auto colon = full.find(':');
    return colon == std::string::npos ? std::string() : full.substr(0, colon);
}

bool isOwnPort(RtMidi::Api api, const std::string& full, const char* portName)
{
    return portPart(api, full) == portName && clientPart(full).rfind(kClientName, 0) == 0;
}

AlsaPatchbay::~AlsaPatchbay()
{
    if (seq_) snd_seq_close(seq_);
}

bool AlsaPatchbay::open()
{
    return seq_ || snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) >= 0;
}

std::optional<snd_seq_addr_t> AlsaPatchbay::ownPort(const char* portName)
{
    if (!open()) return std::nullopt;
    snd_seq_client_info_t* ci;
    snd_seq_port_info_t* pi;
    snd_seq_client_info_alloca(&ci);
    snd_seq_port_info_alloca(&pi);
    std::optional<snd_seq_addr_t> best;
    snd_seq_client_info_set_client(ci, -1);
    while (snd_seq_query_next_client(seq_, ci) >= 0) {
        if (std::strcmp(snd_seq_client_info_get_name(ci), kClientName) != 0) continue;
        const int client = snd_seq_client_info_get_client(ci);
        snd_seq_port_info_set_client(pi, client);
        snd_seq_port_info_set_port(pi, -1);
        while (snd_seq_query_next_port(seq_, pi) >= 0) {
            if (std::strcmp(snd_seq_port_info_get_name(pi), portName) != 0) continue;
            if (!best || client > best->client)
                best = snd_seq_addr_t{uint8_t(client), uint8_t(snd_seq_port_info_get_port(pi))};
        }
    }
    return best;
}

std::optional<snd_seq_addr_t> AlsaPatchbay::addressOf(const std::string& rtmidiName)
{
    const auto space = rtmidiName.rfind(' ');
    if (space == std::string::npos) return std::nullopt;
    int client = -1, port = -1;
    if (std::sscanf(rtmidiName.c_str() + space + 1, "%d:%d", &client, &port) != 2) return std::nullopt;
    if (client < 0 || client > 255 || port < 0 || port > 255) return std::nullopt;
    return snd_seq_addr_t{uint8_t(client), uint8_t(port)};
}

bool AlsaPatchbay::subscribe(snd_seq_addr_t sender, snd_seq_addr_t dest)
{
    return change(sender, dest, true);
}

bool AlsaPatchbay::unsubscribe(snd_seq_addr_t sender, snd_seq_addr_t dest)
{
    return change(sender, dest, false);
}

bool AlsaPatchbay::change(snd_seq_addr_t sender, snd_seq_addr_t dest, bool on)
{
    if (!open()) return false;
    snd_seq_port_subscribe_t* sub;
    snd_seq_port_subscribe_alloca(&sub);
    snd_seq_port_subscribe_set_sender(sub, &sender);
    snd_seq_port_subscribe_set_dest(sub, &dest);
    if (on) {
        const int rc = snd_seq_subscribe_port(seq_, sub);
        return rc >= 0 || rc == -EBUSY;
    }
    const int rc = snd_seq_unsubscribe_port(seq_, sub);
    return rc >= 0 || rc == -ENOENT;
}

std::string openOwnPort(RtMidi::Api api, const char* portName, bool input, AlsaPatchbay& alsa,
                        const std::function<void()>& open, std::optional<snd_seq_addr_t>* alsaAddress)
{
    if (api != RtMidi::UNIX_JACK) {
        open();
        const auto addr = alsa.ownPort(portName);
        if (alsaAddress) *alsaAddress = addr;
        if (!addr) return {};
        return std::string(kClientName) + ":" + portName + " " + std::to_string(addr->client) + ":" +
               std::to_string(addr->port);
    }
    // RtMidi does not tell the full name of the port it makes.
    const std::string pattern = std::string(":") + portName + "$";
    const unsigned long flags = input ? JackPortIsInput : JackPortIsOutput;
    const auto before = jackPorts(pattern.c_str(), flags);
    open();
    std::vector<std::string> fresh;
    for (const auto& port : jackPorts(pattern.c_str(), flags))
        if (!before.count(port)) fresh.push_back(port);
    if (fresh.size() > 1)
        std::erase_if(fresh, [](const std::string& port) {
            return jack_get_client_pid(clientPart(port).c_str()) != getpid();
        });
    return fresh.size() == 1 ? fresh.front() : std::string();
}

} // namespace zv::midiports
