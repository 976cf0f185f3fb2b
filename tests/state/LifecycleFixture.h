#pragma once
// Shared by the engine lifecycle and poll tests: a state in a private home whose audio host
// library is absent (so start-up takes the headless path), whose control link lives in that home,
// a capture of the printed lines and a controllable device list.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/audio/AudioDeviceMonitor.h"
#include "platform/Log.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

namespace zv::test {

// Collects every printed line while alive.
class LineCapture {
public:
    LineCapture()
    {
        log::setConsoleSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LineCapture() { log::setConsoleSink({}); }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int count(const std::string& needle) const
    {
        int n = 0;
        for (const auto& l : lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    bool has(const std::string& needle) const { return count(needle) > 0; }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The machine's devices as a test wants them; installed for the life of the object.
class FakeDevices : public AudioDeviceSource {
public:
    std::vector<AudioDeviceSnapshot> probe() override
    {
        std::lock_guard lock(mutex_);
        return devices_;
    }
    void set(std::vector<AudioDeviceSnapshot> devices)
    {
        std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    static AudioDeviceSnapshot output(const char* uid, const char* name, double rate = 48000)
    {
        AudioDeviceSnapshot d;
        d.uid = uid;
        d.name = name;
        d.outputChannels = 2;
        d.sampleRate = rate;
        return d;
    }

private:
    std::mutex mutex_;
    std::vector<AudioDeviceSnapshot> devices_;
};

struct InstalledDevices {
    std::shared_ptr<FakeDevices> devices = std::make_shared<FakeDevices>();
    explicit InstalledDevices(std::vector<AudioDeviceSnapshot> initial = {})
    {
        devices->set(std::move(initial));
        AudioDeviceMonitor::setSource(devices);
    }
    ~InstalledDevices() { AudioDeviceMonitor::setSource(nullptr); }
};

inline void drainEvents(int turns = 3)
{
    for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or the time is up.
template <class F>
bool waitFor(F condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Traces the note, controller, pitch-bend and instrument entry points where the state still takes
// them as handlers; false where they are the state's own members (then nothing is traced).
template <class Handlers>
bool hookRouting(Handlers& h, std::function<void(const std::string&)> trace)
{
    if constexpr (requires { h.routeNoteOn; h.routeNoteOff; h.routePitchBend; h.routeCC;
                             h.selectInstrument; h.activateRiroDurev; }) {
        h.routeNoteOn = [trace](uint8_t n, uint8_t v, uint8_t c) {
            trace("noteOn " + std::to_string(n) + " " + std::to_string(v) + " " + std::to_string(c));
        };
        h.routeNoteOff = [trace](uint8_t n, uint8_t c) {
            trace("noteOff " + std::to_string(n) + " " + std::to_string(c));
        };
        h.routePitchBend = [trace](int64_t v) { trace("bend " + std::to_string(v)); };
        h.routeCC = [trace](auto id, float v) {
            trace("routeCC " + std::to_string(id) + " " + std::to_string(v));
        };
        h.selectInstrument = [trace](ForthInstrument i) {
            trace(std::string("select ") + forthinstrument::caseName(i));
        };
        h.activateRiroDurev = [trace] { trace("riroDurev"); };
        return true;
    } else {
        (void)trace;
        return false;
    }
}

inline void useHeadlessHost(EngineState& s, const TempHome& home)
{
    s.audioHostLibraryName = "zv_audio_absent";
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
}

} // namespace zv::test
