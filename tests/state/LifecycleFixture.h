#pragma once
// Shared by the engine lifecycle and poll tests: a state in a private home whose audio host
// library is absent (so start-up takes the headless path), whose control link lives in that home,
// and a controllable device list.
#include <mutex>
#include <vector>

#include "bridge/ZelvarEngine.h"
#include "bridge/audio/AudioDeviceMonitor.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

namespace zv::test {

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

inline void useHeadlessHost(EngineState& s, const TempHome& home)
{
    s.audioHostLibraryName = "zv_audio_absent";
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
}

} // namespace zv::test
