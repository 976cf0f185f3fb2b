#pragma once
// The settings window's MIDI monitor: while running it holds a MIDI client of its own
// ("ZelvarMonitor", input port "ZelvarInput") connected to every source there was at its start,
// and shows what arrives: the last 20 channel messages, the levels of the controllers that moved
// (decaying by 0.95 every 0.1 s) and the last note played. It only displays; nothing reaches the
// engine. The client, its port and both timers are released by stopMonitoring() and by the
// monitor's end, so closing the settings window releases them. Main thread only; the receiving
// thread only writes bytes into a lock-free ring that the main thread drains.
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "views/settings/MIDIActivityEntry.h"

namespace zv {

class MIDIMonitorState : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxLog = 20;
    static constexpr int kDecayMs = 100;
    static constexpr float kDecay = 0.95f, kRemoveBelow = 0.01f;

    struct LastNote {
        uint8_t note = 0, velocity = 0, channel = 0;
        bool operator==(const LastNote&) const = default;
    };

    explicit MIDIMonitorState(QObject* parent = nullptr);
    ~MIDIMonitorState() override;

    void startMonitoring();
    void stopMonitoring();

    bool isMonitoring() const { return isMonitoring_; }
    // Whether a client of the monitor is open now.
    bool holdsClient() const { return input_ != nullptr; }
    int activeTimers() const { return int(decayTimer_.isActive()) + int(drainTimer_.isActive()); }
    // The full name of the monitor's input port, as other programs see it (empty when closed).
    std::string inputPortName() const;

    const std::vector<MIDIActivityEntry>& activityLog() const { return activityLog_; }
    const std::map<int, float>& ccActivityLevels() const { return ccActivityLevels_; }
    const std::optional<LastNote>& lastNoteOn() const { return lastNoteOn_; }

    // One received message (main thread): the log, the controller level, the last note.
    void receive(const uint8_t* bytes, std::size_t count);
    // One decay step of the controller levels.
    void decayActivityLevels();

    class Input;

signals:
    void changed();

private:
    void drain();

    std::vector<MIDIActivityEntry> activityLog_;
    std::map<int, float> ccActivityLevels_;
    std::optional<LastNote> lastNoteOn_;
    bool isMonitoring_ = false;
    std::unique_ptr<Input> input_;
    QTimer decayTimer_, drainTimer_;
};

} // namespace zv
