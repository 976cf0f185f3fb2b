#pragma once
// The settings window: a bar of four tabs (Audio I/O, MIDI, Mappings, Appearance) over a
// scrolling page. The panel owns the window's choices (devices, rate, buffer, engine mode, MIDI
// lists, the monitor, the mapping list); the engine sees them only through EngineState's
// operations: audio choices only when Apply is pressed, MIDI and appearance choices at once.
// Every change of the choices or of the engine fields shown rebuilds the visible page once per
// turn of the event loop. The monitor's MIDI client goes with the panel.
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/main/Binding.h"
#include "views/settings/AudioDeviceCatalog.h"
#include "views/settings/MIDIMonitorState.h"
#include "views/settings/MidiDeviceRecogniser.h"

class QHBoxLayout;
class QVBoxLayout;

namespace zv {

enum class SettingsTab { audio, midi, mappings, appearance };

namespace settingstab {
inline constexpr std::array<SettingsTab, 4> all{SettingsTab::audio, SettingsTab::midi, SettingsTab::mappings,
                                                SettingsTab::appearance};
const char* rawValue(SettingsTab t);  // "Audio I/O", "MIDI", "Mappings", "Appearance"
std::optional<SettingsTab> fromRaw(const QString& raw);
QString iconId(SettingsTab t);        // "audio", "midi", "mappings", "appearance"
} // namespace settingstab

struct SettingsSnapshot {
    std::vector<std::string> audioWarnings;
    std::optional<std::string> midiOutputDeviceName;
    bool midiThruEnabled = false;
    std::optional<uint32_t> learnArmed;
    int64_t midiEventEpoch = 0;
    bool operator==(const SettingsSnapshot&) const = default;
};

class SettingsPanelView : public StateView<SettingsSnapshot> {
    Q_OBJECT
public:
    static constexpr std::array<uint32_t, 6> sampleRates{44100, 48000, 88200, 96000, 176400, 192000};
    static constexpr std::array<uint32_t, 7> bufferSizes{32, 64, 128, 256, 512, 1024, 2048};
    static constexpr int kSuccessMs = 2000, kErrorMs = 4000;

    struct ApplyStatus {
        enum class Kind { idle, applying, success, adjusted, error };
        Kind kind = Kind::idle;
        QString message;  // what took effect, or why not
        bool operator==(const ApplyStatus&) const = default;
    };

    struct MappingRow {
        int64_t cc = 0;
        int64_t channel = 0;
        QString paramId;
        bool operator==(const MappingRow&) const = default;
    };

    SettingsPanelView(EngineState& state, Binding<bool> isPresented, QWidget* parent = nullptr);
    ~SettingsPanelView() override;

    // ---- shell
    SettingsTab activeTab() const { return activeTab_; }
    void setActiveTab(SettingsTab t);
    // What runs each time the panel comes on screen: devices, watches, MIDI lists, mappings.
    void appear();
    // The visible page, rebuilt now (tests; the panel rebuilds on its own at the next turn).
    void rebuildNow();
    QWidget* page() const { return page_; }

    // ---- audio
    AudioDeviceCatalog& catalog() { return catalog_; }
    const std::vector<AudioDeviceEntry>& outputDevices() const { return catalog_.outputs(); }
    const std::vector<AudioDeviceEntry>& inputDevices() const { return catalog_.inputs(); }
    void refreshAudioDevices();
    uint32_t selectedOutputID = 0, selectedInputID = 0;
    uint32_t selectedSampleRate = 48000, selectedBufferSize = 256;
    // The engine's host mode as chosen here; it reaches the engine with Apply.
    AudioMode selectedAudioMode = AudioMode::dylib;
    bool isMonitoring = false;
    int64_t recordingChannels = 2;
    double latencyMs() const { return latencyMs(selectedBufferSize, selectedSampleRate); }
    static double latencyMs(uint32_t frames, uint32_t rate) { return double(frames) / double(rate) * 1000.0; }
    static QString latencyText(double ms) { return QString::asprintf("%.1f ms", ms); }
    const ApplyStatus& applyStatus() const { return applyStatus_; }
    void applyAudioSettings();
    void choose(uint32_t& field, uint32_t value);  // a menu choice: the field, then the page

    // ---- MIDI
    std::vector<MIDIDeviceEntry> midiDevices;
    std::vector<std::string> midiOutputDevices;
    void refreshMIDIDevices();
    void refreshMidiOutputs();
    // The device switch rule: turning one on connects every source, turning the last off
    // disconnects them all.
    void setMidiDeviceEnabled(std::size_t index, bool on);
    MIDIMonitorState& midiMonitor() { return midiMonitor_; }

    // ---- mappings
    const std::vector<MappingRow>& mappings() const { return mappings_; }
    void loadMidiMappings();
    // Asks the engine to remove the row's mapping and lists what the engine then holds, so a
    // row goes only when the engine removed its mapping. Whether the engine removed it.
    bool deleteMapping(std::size_t index);
    // Reads the engine's mapping text: an array of {"cc", "channel", "param_id"} objects;
    // none when the text has another form.
    static std::optional<std::vector<MappingRow>> parseMappings(const std::string& text);

    // ---- appearance
    static QString fontDesign();
    static qint64 fontSize();
    static void setFont(const QString& design, qint64 size);

    void scheduleRebuild();

protected:
    SettingsSnapshot read(const EngineState& s) const override;
    void apply(const SettingsSnapshot& now, const SettingsSnapshot& was) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildTabBar(QHBoxLayout* bar);
    void settleApplyStatus(ApplyStatus::Kind kind, int ms);

    Binding<bool> isPresented_;
    SettingsTab activeTab_ = SettingsTab::audio;
    AudioDeviceCatalog catalog_;
    ApplyStatus applyStatus_;
    MIDIMonitorState midiMonitor_;
    std::vector<MappingRow> mappings_;
    QWidget* tabBar_ = nullptr;
    std::array<QWidget*, 4> tabButtons_{};
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    bool rebuildPending_ = false;
    // Monitor traffic redraws the MIDI tab at most once per decay step.
    QTimer monitorRedraw_;
    bool appeared_ = false;
};

// The tab pages, built afresh from the panel's state (one file each).
void buildAudioTab(SettingsPanelView& panel, QVBoxLayout* page);
void buildMidiTab(SettingsPanelView& panel, QVBoxLayout* page);
void buildMappingsTab(SettingsPanelView& panel, QVBoxLayout* page);
void buildAppearanceTab(SettingsPanelView& panel, QVBoxLayout* page);

} // namespace zv
