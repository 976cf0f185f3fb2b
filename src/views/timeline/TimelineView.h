#pragma once
// The arrangement: project header and time ruler on top, the optional tempo lane, then one row
// per track (header on the left, lane with its audio and MIDI clips on the right), the playhead
// over the lanes and the zoom cluster in the corner. Tracks and clips are the engine's project
// tracks (EngineState::arrangement); every edit goes through an EngineState operation and is one
// undo step. The view keeps only presentation state: zoom, scroll, selection, hover and drags.
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "state/EngineState.h"
#include "views/StateView.h"
#include "views/timeline/ClipPeaks.h"
#include "views/timeline/TimelineAxis.h"

class QLineEdit;

class QMenu;

namespace zv {

class PianoRollView;

struct TimelineSnapshot {
    std::vector<ArrangementTrack> tracks;
    std::map<std::string, std::vector<MIDIClip>> midiClips;
    uint64_t positionSamples = 0;
    bool isPlaying = false;
    double bpm = 120;
    std::vector<TempoPoint> tempoPoints;
    int64_t selectedInstrumentTrack = 0;
    std::vector<std::string> missingFiles; // clips of these files say "missing"
    uint64_t noticeCount = 0;              // grows with every new clip notice
    std::string latestNotice;
    std::vector<std::string> instrumentNotes; // by row: where a track's notes play, when not its own
    bool operator==(const TimelineSnapshot&) const = default;
};

class TimelineView : public StateView<TimelineSnapshot> {
    Q_OBJECT
public:
    // Geometry in points.
    static constexpr qreal kHeaderWidth = 180;
    static constexpr qreal kLaneLeft = 181;
    static constexpr qreal kRulerHeight = 28;
    static constexpr qreal kTempoLaneHeight = 40;
    static constexpr qreal kLaneHeight = 48;
    static constexpr qreal kAddButtonHeight = 32;
    // The 32 names a new audio track picks from.
    static const std::array<const char*, 32>& trackNames();

    explicit TimelineView(EngineState& state, QWidget* parent = nullptr);

    // Presentation state (tests read and set it).
    TimelineAxis& axis() { return axis_; }
    const TimelineAxis& axis() const { return axis_; }
    void setAxis(const TimelineAxis& a);
    int selectedRow() const { return selectedRow_; }
    bool showTempoLane() const { return showTempoLane_; }
    void setShowTempoLane(bool on);
    const QString& projectName() const { return projectName_; }
    bool isMidiArmed(const std::string& trackId) const { return midiArmed_.contains(trackId); }
    // Selected clips as (track row, clip index).
    const std::set<std::pair<int, int>>& selectedClips() const { return selectedClips_; }
    const QString& dropError() const { return dropError_; }
    // True when the clips of this file say "missing".
    bool fileMissing(const std::string& file) const;
    const std::optional<QUuid>& selectedTempoPoint() const { return selectedTempoPoint_; }

    // Marks the row selected, tells onTrackSelected and announces its instrument
    // ("zelvarSelectInstrumentTrack").
    void selectTrack(int row);
    // The window's track selection follows the timeline's; a double click on a track header
    // asks for the track's channel strip inspector.
    std::function<void(int row)> onTrackSelected;
    std::function<void(int row)> onOpenChannelStrip;
    // The header actions.
    void addAudioTrack();
    void addInstrumentTrack(ForthInstrument kind, std::optional<std::string> name = {});
    // A track for a named preset: a universal track when the universal catalogue has the name,
    // else a synth track with the poly-synth factory preset of that name (if there is one).
    void addPresetTrack(const std::string& name);
    // The "+ INSTRUMENT" menu: presets and instruments by family, then the arpeggiators.
    void fillInstrumentMenu(QMenu& menu);
    void toggleMidiArm(int row);
    // Clip context actions.
    void duplicateClip(int row, int clip);
    void splitClipAtPlayhead(int row, int clip);
    void deleteClip(int row, int clip);
    // Starts loading each accepted file onto the lane at the time under x; false when none is.
    bool dropFiles(const QStringList& paths, int row, qreal laneX);
    void applyTemplateNotification(const QVariant& object);
    // The tempo lane's menu action: removes the selected point from the tempo map.
    void deleteSelectedTempoPoint();
    // Opens the piano roll over the lanes for the track's MIDI clip (a double click on the clip);
    // each edit replaces the clip with the same id as one undo step. Closed by its close button
    // or when the clip goes away.
    void openPianoRoll(int row, int clip);
    void closePianoRoll();
    PianoRollView* pianoRoll() const;
    const std::optional<MIDIClip>& editingMidiClip() const { return editingMidiClip_; }

    // Hit areas (widget coordinates).
    QRectF rulerRect() const;
    QRectF tempoLaneRect() const;
    QRectF headerRect(int row) const;
    QRectF laneRect(int row) const;
    QRectF clipRect(int row, int clip) const;
    QRectF midiClipRect(int row, const MIDIClip& clip) const;
    QRectF toggleRect(int row, int which) const; // 0 M, 1 S, 2 R
    // The instrument badge of a track header (empty for an audio track), and its tool tip.
    QRectF instrumentBadgeRect(int row) const;
    QString instrumentBadgeTip(int row) const;
    QRectF muteRect(int row) const;
    QRectF faderRect(int row) const;
    QRectF tempoButtonRect() const;
    QRectF addTrackRect() const;
    QRectF addInstrumentRect() const;
    QRectF zoomOutRect() const;
    QRectF zoomInRect() const;
    QRectF tempoPointRect(const TempoPoint& p) const;

    // Tempo lane: the bpm shown at a y of the lane (20...300, clamped) and back.
    double bpmForLaneY(qreal y) const;
    qreal laneYForBpm(double bpm) const;

protected:
    TimelineSnapshot read(const EngineState& s) const override;
    void apply(const TimelineSnapshot& now, const TimelineSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void leaveEvent(QEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Live: an action right after an edit sees the new tracks before the next changed().
    const std::vector<ArrangementTrack>& tracks() const { return state_.arrangement.get(); }
    QRect pianoRollRect() const;
    qreal mainTop() const { return kRulerHeight + (showTempoLane_ ? kTempoLaneHeight : 0); }
    qreal rowTop(int row) const { return mainTop() + row * kLaneHeight - scrollY_; }
    int rowAt(qreal y) const; // -1 outside the rows
    std::optional<std::pair<int, int>> clipAt(QPointF p) const;
    // The MIDI clip under the point: its row and index in the track's MIDI clip list.
    std::optional<std::pair<int, int>> midiClipAt(QPointF p) const;
    void seekTo(qreal x);
    void armRow(int row);
    void startNameEdit();
    void commitName();
    void clampScrollY();
    void showError(const QString& text);
    void updatePlayhead(uint64_t was, uint64_t now);

    void paintProjectHeader(QPainter& p) const;
    void paintRuler(QPainter& p) const;
    void paintTempoLane(QPainter& p) const;
    void paintHeaders(QPainter& p) const;
    void paintHeader(QPainter& p, int row) const;
    void paintHeaderFace(QPainter& p, int row, bool selected, bool hovered) const;
    void paintLanes(QPainter& p) const;
    // Whether the clip is drawn as an opaque face over its lane (neither selected nor hovered).
    bool clipRestsOpaque(int row, int index) const;
    // grid: the lane's grid to lay over a resting clip's opaque face (none in a muted lane).
    void paintClip(QPainter& p, int row, int clip, const std::vector<TimelineAxis::Tick>* grid) const;
    // The clip's face over r: header, name and the waveform of its part of the file (peaks) or,
    // while there are none, a placeholder seeded by the clip.
    void paintClipFace(QPainter& p, const QRectF& r, const ArrangementClip& clip, bool selected, bool hovered,
                       const ClipPeaks::File* peaks) const;
    void paintMidiClip(QPainter& p, int row, const MIDIClip& clip) const;
    void paintPlayhead(QPainter& p) const;
    void paintZoomControls(QPainter& p) const;

    struct Fonts {
        QFont clipName, midiName, trackName, badge, number, toggle, readout;
    };
    mutable Fonts fonts_;
    mutable ClipPeaks peaks_;
    TimelineAxis axis_;
    qreal scrollY_ = 0;
    int selectedRow_ = 0;
    std::set<std::string> midiArmed_;
    std::set<std::pair<int, int>> selectedClips_;
    std::optional<std::pair<int, int>> hoveredClip_;
    bool showTempoLane_ = false;
    QString projectName_;
    QLineEdit* nameEdit_ = nullptr;
    QString dropError_;
    QTimer errorTimer_;
    bool seeded_ = false;
    QPointer<PianoRollView> pianoRoll_;
    std::optional<MIDIClip> editingMidiClip_;

    enum class Drag { none, ruler, clip, midiClip, track, fader, tempo };
    Drag drag_ = Drag::none;
    QPointF dragStart_;
    int dragRow_ = -1;
    int dragClip_ = -1;
    int dragCurRow_ = -1;
    uint64_t dragOriginalStart_ = 0;
    double dragOriginalBeat_ = 0;
    bool dragMoved_ = false;
    int trackDragCurrent_ = -1;
    std::optional<QUuid> draggingTempoPoint_;
    std::optional<QUuid> selectedTempoPoint_;
    QPointF hover_;
    int hoverZoom_ = 0; // -1 out, 1 in
};

} // namespace zv
