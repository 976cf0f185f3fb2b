#pragma once
// The piano roll: toolbar, keyboard column and note grid, velocity lane and, while notes are
// selected, the note-properties strip. Opened by the timeline for one MIDI clip (the rebuilt
// clip goes to onClipChanged after every edit, the close button calls onClose) or by the panel
// router with no clip, where edits live only in the view.
#include <QWidget>

#include <functional>
#include <optional>

#include "state/project/SharedRecords.h"

namespace zv {

class EngineState;
class PianoRollEditor;
class PianoRollToolbar;
class PianoKeyboardCanvas;
class NoteGridCanvas;
class VelocityLane;
class NotePropertiesStrip;

class PianoRollView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kKeyboardWidth = 60;

    explicit PianoRollView(EngineState& state, QWidget* parent = nullptr);
    PianoRollView(EngineState& state, std::optional<MIDIClip> clip, std::function<void(const MIDIClip&)> onClipChanged,
                  std::function<void()> onClose, QWidget* parent = nullptr);
    ~PianoRollView() override;

    PianoRollEditor& editor() { return *editor_; }
    // Shows the clip as it now is in the project (after an undo or redo of an edit).
    void reloadClip(const MIDIClip& clip);
    PianoRollToolbar* toolbar() const { return toolbar_; }
    PianoKeyboardCanvas* keyboard() const { return keyboard_; }
    NoteGridCanvas* grid() const { return grid_; }
    VelocityLane* velocityLane() const { return lane_; }
    NotePropertiesStrip* propertiesStrip() const { return props_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void relayout();

    PianoRollEditor* editor_;
    PianoRollToolbar* toolbar_;
    PianoKeyboardCanvas* keyboard_;
    NoteGridCanvas* grid_;
    VelocityLane* lane_;
    NotePropertiesStrip* props_;
    bool loaded_ = false;
};

} // namespace zv
