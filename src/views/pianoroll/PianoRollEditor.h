#pragma once
// The piano roll's presentation state and its editing logic, apart from the widgets: the notes
// of one MIDI clip in beats, the selection, tool, snap, zoom and scroll, the grid drag state
// machine, the toolbar commands, the velocity lane and the keyboard preview. Every finished edit
// hands the rebuilt clip to onClipChanged once (the opener stores it as one undo step).
#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "views/pianoroll/PianoRollNote.h"

namespace zv {

class EngineState;

class PianoRollEditor : public QObject {
    Q_OBJECT
public:
    // Layout constants the gestures depend on.
    static constexpr qreal kKeyboardWidth = 60;
    static constexpr double kZoomXMin = 10, kZoomXMax = 200, kZoomYMin = 6, kZoomYMax = 40;
    static constexpr int kScrollYMin = 12, kScrollYMax = 127;
    static constexpr int kPreviewMs = 150;

    PianoRollEditor(EngineState& state, std::optional<MIDIClip> clip = {},
                    std::function<void(const MIDIClip&)> onClipChanged = {}, QObject* parent = nullptr);

    EngineState& engineState() const { return state_; }
    const std::optional<MIDIClip>& clip() const { return clip_; }
    std::function<void(const MIDIClip&)> onClipChanged;

    // View state.
    std::vector<PianoRollNote> notes;
    std::set<std::string> selectedNoteIds;
    PianoRollTool currentTool = PianoRollTool::pencil;
    SnapResolution snapResolution = SnapResolution::sixteenth;
    double zoomX = 40, zoomY = 14;
    double scrollX = 0;
    int scrollY = 72;
    NoteDragMode dragMode = NoteDragMode::none;
    std::optional<std::string> dragNoteId;
    double dragStartBeat = 0;
    int dragStartNote = 0;
    double dragOrigStartBeat = 0;
    uint8_t dragOrigNote = 0;
    double dragOrigDuration = 0;
    struct GroupOriginal {
        std::string id;
        double startBeat;
        uint8_t note;
    };
    std::vector<GroupOriginal> dragGroupOriginals;
    std::optional<QPointF> marqueeStart, marqueeEnd;
    bool shiftHeld = false;
    std::optional<uint8_t> previewingNote;

    // Coordinates (grid points).
    double beatAt(qreal x) const { return scrollX + x / zoomX; }
    uint8_t noteAt(qreal y) const;
    double snapBeat(double b) const;

    void loadClip();
    // The opener's clip changed outside the roll (an undo): edit that one from now on.
    void replaceClip(const MIDIClip& clip)
    {
        clip_ = clip;
        loadClip();
    }
    MIDIClip buildClip() const;
    void notifyClipChanged();

    struct Hit {
        PianoRollNote note;
        bool onRightEdge;
    };
    std::optional<Hit> hitTestNote(QPointF p) const;
    qreal edgeZoneWidth() const { return std::max(zoomX * 0.08, 4.0); }
    void handleGridDrag(QPointF location, QPointF start);
    void handleGridDragEnd(QPointF location, QPointF start);
    // Click actions of a gesture's end; they change the notes, the gesture's end notifies.
    void addNote(double beat, uint8_t note);
    void removeNote(double beat, uint8_t note);
    void toggleSelectNote(double beat, uint8_t note, bool additive);

    // Toolbar.
    void setTool(PianoRollTool t);
    void setSnap(SnapResolution s);
    void quantizeSelected();
    void deleteSelected();
    void selectAll();
    void zoomIn();
    void zoomOut();

    // Velocity lane (lane coordinates: x includes the keyboard column).
    void handleVelocityDrag(QPointF p, qreal laneHeight);
    void velocityDragEnd() { notifyClipChanged(); }
    static int velocityForY(qreal y, qreal laneHeight);
    void setVelocity(const std::string& id, uint8_t velocity);

    // Scrolling and zoom.
    void scrollWheel(double dx, double dy, bool option);
    void magnify(double magnification);

    // Keyboard preview (keyboard coordinates).
    void keyboardPress(qreal y);
    void keyboardRelease();

    std::vector<const PianoRollNote*> selectedNotes() const;
    PianoRollNote* find(const std::string& id);

signals:
    // The view state changed (notes, selection, tool, zoom, …): redraw.
    void changed();

private:
    void previewNote(uint8_t note);
    double minimumLength() const { return std::max(pianoroll::beatsPerSnap(snapResolution), 0.125); }
    double creationLength() const { return std::max(pianoroll::beatsPerSnap(snapResolution), 0.25); }
    void beginMove(const PianoRollNote& n, QPointF start, bool select);

    EngineState& state_;
    std::optional<MIDIClip> clip_;
};

} // namespace zv
