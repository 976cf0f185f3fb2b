#pragma once
// The left end of the transport bar's main row: the wordmark, the groove, the stop, play and
// record buttons, the punch buttons and the punch range. The buttons show the published
// engine state (a play that fails shows stopped) and call the engine state's operations.
#include <cstdint>

#include "views/StateView.h"

namespace zv {

class TransportBindings;
class TransportButton;
class SmallTransportButton;
class PunchRangeLabel;
class Wordmark;

struct TransportClusterSnapshot {
    bool isPlaying = false;
    bool isRecording = false;
    bool punchEnabled = false;
    uint64_t punchIn = 0;
    uint64_t punchOut = 0;
    bool operator==(const TransportClusterSnapshot&) const = default;
};

class TransportCluster : public StateView<TransportClusterSnapshot> {
    Q_OBJECT
public:
    // The punch points are shown at this rate, whatever rate the engine runs at.
    static constexpr uint32_t displaySampleRate = 48000;

    TransportCluster(EngineState& state, TransportBindings& bindings, QWidget* parent = nullptr);

    void setBindings(TransportBindings& bindings);

    Wordmark* wordmark() const { return wordmark_; }
    TransportButton* stopButton() const { return stop_; }
    TransportButton* playButton() const { return play_; }
    TransportButton* recordButton() const { return record_; }
    SmallTransportButton* punchButton() const { return punch_; }
    SmallTransportButton* punchInButton() const { return punchIn_; }
    SmallTransportButton* punchOutButton() const { return punchOut_; }
    PunchRangeLabel* punchRange() const { return range_; }
    // The rounded box behind the three transport buttons.
    QRectF clusterBox() const;

protected:
    TransportClusterSnapshot read(const EngineState& s) const override;
    void apply(const TransportClusterSnapshot& now, const TransportClusterSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    void showHints();
    void stop();
    void record();

    TransportBindings* bindings_;
    QMetaObject::Connection bindingsConnection_;
    Wordmark* wordmark_;
    QWidget* groove_;
    TransportButton* stop_;
    TransportButton* play_;
    TransportButton* record_;
    SmallTransportButton* punch_;
    SmallTransportButton* punchIn_;
    SmallTransportButton* punchOut_;
    PunchRangeLabel* range_;
};

} // namespace zv
