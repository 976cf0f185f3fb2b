#include "views/pianoroll/PianoRollView.h"

#include <QPainter>

#include "state/EngineState.h"
#include "views/pianoroll/NotePropertiesStrip.h"
#include "views/pianoroll/PianoRollCanvases.h"
#include "views/pianoroll/PianoRollEditor.h"
#include "views/pianoroll/PianoRollToolbar.h"

namespace zv {

PianoRollView::PianoRollView(EngineState& state, QWidget* parent) : PianoRollView(state, std::nullopt, {}, {}, parent) {}

PianoRollView::PianoRollView(EngineState& state, std::optional<MIDIClip> clip,
                             std::function<void(const MIDIClip&)> onClipChanged, std::function<void()> onClose,
                             QWidget* parent)
    : QWidget(parent),
      editor_(new PianoRollEditor(state, std::move(clip), std::move(onClipChanged), this)),
      toolbar_(new PianoRollToolbar(*editor_, this)),
      keyboard_(new PianoKeyboardCanvas(*editor_, this)),
      grid_(new NoteGridCanvas(state, *editor_, this)),
      lane_(new VelocityLane(*editor_, this)),
      props_(new NotePropertiesStrip(*editor_, this))
{
    toolbar_->onClose = std::move(onClose);
    setMinimumSize(320, 200);
    connect(editor_, &PianoRollEditor::changed, this, [this] {
        toolbar_->update();
        if (props_->isVisibleTo(this) == editor_->selectedNoteIds.empty()) relayout();
    });
    relayout();
}

PianoRollView::~PianoRollView() = default;

void PianoRollView::reloadClip(const MIDIClip& clip)
{
    editor_->selectedNoteIds.clear();
    editor_->replaceClip(clip);
}

void PianoRollView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Loaded once: the roll's notes are the edited ones from then on, so showing the roll again
    // (its window region switched back in) never brings back the notes as they were opened.
    if (!loaded_) {
        loaded_ = true;
        editor_->loadClip();
    }
}

void PianoRollView::hideEvent(QHideEvent* e)
{
    // A key held on the keyboard column stops when the roll goes away.
    editor_->keyboardRelease();
    QWidget::hideEvent(e);
}

void PianoRollView::resizeEvent(QResizeEvent*) { relayout(); }

void PianoRollView::relayout()
{
    const qreal W = width(), top = PianoRollToolbar::kHeight;
    const qreal H = height() - top;
    const bool strip = !editor_->selectedNoteIds.empty();
    const qreal P = strip ? NotePropertiesStrip::kHeight : 0;
    const qreal G = std::max<qreal>(H - VelocityLane::kHeight - P, 0);
    toolbar_->setGeometry(0, 0, int(W), int(top));
    keyboard_->setGeometry(0, int(top), int(kKeyboardWidth), int(G));
    grid_->setGeometry(int(kKeyboardWidth), int(top), int(std::max<qreal>(W - kKeyboardWidth, 0)), int(G));
    lane_->setGeometry(0, int(top + G), int(W), int(VelocityLane::kHeight));
    props_->setGeometry(0, int(top + G + VelocityLane::kHeight), int(W), int(NotePropertiesStrip::kHeight));
    props_->setVisible(strip);
}

void PianoRollView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0.047f, 0.047f, 0.094f));
}

} // namespace zv
