#pragma once
// The mixing console: under its header, from left to right, the input monitor strip, one strip
// per instrument slot, one per audio track and the two send returns in a horizontal scroll
// area, then the stereo master strip, which stays in place. The console wires every strip
// gesture to its EngineState operation.
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "views/StateView.h"

class QHBoxLayout;
class QScrollArea;

namespace zv {

class InputMonitorStripView;
class InstrumentChannelStripView;
class LiveChannelStripView;
class MixerHeader;
class SectionMarker;
class SendReturnStripView;
class StereoMasterStripView;

struct ConsoleSnapshot {
    std::vector<TrackState> tracks; // the audio tracks: every track but the output node
    std::vector<QString> names;     // per track: its timeline name, or empty for the node's label
    std::vector<InstrumentChannel> channels;
    float masterGain = 1, leftPeak = 0, rightPeak = 0;
    float sendPeakA = 0, sendPeakB = 0, returnA = 0.5f, returnB = 0.3f;
    std::vector<EngineState::MasterInsert> inserts;
    bool monitoring = false;
    bool inputOpen = false;
    float inputLevel = 0;
    bool operator==(const ConsoleSnapshot&) const = default;
};

class MixerView : public StateView<ConsoleSnapshot> {
    Q_OBJECT
public:
    explicit MixerView(EngineState& state, QWidget* parent = nullptr);

    // The audio tracks of the engine's track list (the output node has no strip).
    static std::vector<TrackState> audioTracks(const std::vector<TrackState>& tracks);
    // The console's tracks: the graph's audio tracks, and every timeline track the graph has no
    // node for (its mix from the timeline's record), in index order; `names` gets each track's
    // timeline name, the waveform editor's file name for its strip (`loadedFile`), and empty
    // elsewhere.
    static std::vector<TrackState> consoleTracks(const std::vector<TrackState>& graph,
                                                 const std::vector<ArrangementTrack>& timeline,
                                                 std::vector<QString>* names = nullptr,
                                                 const std::optional<std::string>& loadedFile = std::nullopt);
    // Instrument channels + audio tracks + the input strip.
    int channelCount() const;

    MixerHeader* header() const { return header_; }
    InputMonitorStripView* inputStrip() const { return input_; }
    StereoMasterStripView* masterStrip() const { return master_; }
    SendReturnStripView* sendStrip(int bus) const { return bus == 0 ? sendA_ : sendB_; }
    InstrumentChannelStripView* instrumentStrip(int64_t slot) const;
    LiveChannelStripView* trackStrip(uint32_t id) const;
    // A double click on a track strip's name asks for that track's channel strip inspector.
    std::function<void(uint32_t index)> onOpenChannelStrip;
    // The widgets of the strip list in their order (strips, markers, the empty state).
    std::vector<QWidget*> stripOrder() const;
    QWidget* emptyState() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    ConsoleSnapshot read(const EngineState& s) const override;
    void apply(const ConsoleSnapshot& now, const ConsoleSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild(const ConsoleSnapshot& now);
    InstrumentChannelStripView* makeInstrumentStrip(int64_t slot);
    LiveChannelStripView* makeTrackStrip(uint32_t index);

    MixerHeader* header_;
    QWidget* list_;
    QHBoxLayout* row_;
    InputMonitorStripView* input_;
    SectionMarker* instMarker_;
    SectionMarker* trackMarker_;
    SectionMarker* sendMarker_;
    QWidget* empty_;
    SendReturnStripView* sendA_;
    SendReturnStripView* sendB_;
    StereoMasterStripView* master_;
    QScrollArea* scroll_ = nullptr;
    std::map<int64_t, InstrumentChannelStripView*> instStrips_;
    std::map<uint32_t, LiveChannelStripView*> trackStrips_;
    int channelCount_ = 1;
};

} // namespace zv
