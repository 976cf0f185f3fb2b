#pragma once
// The hardware-controller panel's live state: the detected controller, the instrument's CC map,
// the glow of recently moved controls (fading every tenth of a second), the notes held, and the
// mirror of incoming controls into the state's controller replicas and the instrument's
// parameters. Fed by the MIDI event batches EngineState publishes; views draw from it.
#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "state/ControllerProfile.h"

class QTimer;

namespace zv {

class EngineState;

class MIDIControllerPanelModel : public QObject {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr int kTickMs = 100;
    static constexpr int kPitchBendKey = 128; // ccActivity's entry for the pitch-bend position

    explicit MIDIControllerPanelModel(EngineState& state, QObject* parent = nullptr);
    ~MIDIControllerPanelModel() override;

    // Replaceable for tests: the clock and the system's MIDI device list.
    std::function<TimePoint()> clock = [] { return std::chrono::steady_clock::now(); };
    std::function<std::vector<std::string>()> scanDevices = [] { return controllerprofile::scanMIDIDeviceNames(); };
    // Called after every change a view should redraw for.
    std::function<void()> onChange;

    ControllerProfile profile = ControllerProfile::launchkey49;
    std::map<uint8_t, uint32_t> ccMappings;
    std::map<int, float> ccActivity; // glow 0...1 per control; kPitchBendKey: pitch bend 0...1
    std::set<uint8_t> activeNotes;
    std::map<uint8_t, TimePoint> lastActivityTime; // notes and controls share the keys
    int64_t lastEventCount = 0;
    std::vector<std::string> lastDeviceNames;
    std::string lastInstrumentLabel;

    // Panel shown: detection, the map and the tick timer; hidden: the timer stops.
    void shown();
    void hidden();
    bool ticking() const;

    void detectController();
    void loadMappings();
    // The panel's instrument label: it changes whenever the instrument mode does.
    std::string instrumentLabel() const;
    // One tick: re-detection, map reload, the newest event batch, decay and note expiry.
    void tick();
    // Malformed events are skipped.
    void processMidiEvents(const std::vector<QVariantMap>& events);
    // One control change (value 0...1) into the replicas of every device group that holds it,
    // and to its mapped parameter.
    void syncCCToControllerState(uint8_t cc, float value);

private:
    void changed();

    EngineState& state_;
    QTimer* decayTimer_ = nullptr;
};

} // namespace zv
