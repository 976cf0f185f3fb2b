#include "views/pianoroll/PianoRollCanvases.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

#include "views/pianoroll/PianoRollEditor.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor white(double a) { return rgb(1, 1, 1, a); }

int rowsDrawn(qreal height, double zoomY) { return int(std::trunc(height / zoomY)) + 1; }

void hLine(QPainter& p, qreal x0, qreal x1, qreal y, const QColor& c, qreal w)
{
    p.setPen(QPen(c, w));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void vLine(QPainter& p, qreal x, qreal h, const QColor& c, qreal w)
{
    p.setPen(QPen(c, w));
    p.drawLine(QPointF(x, 0), QPointF(x, h));
}

// Text whose left edge is at x and which is centred vertically on y.
void leftText(QPainter& p, qreal x, qreal y, const QString& t)
{
    const QFontMetricsF fm(p.font());
    p.drawText(QPointF(x, y - (fm.ascent() + fm.descent()) / 2 + fm.ascent()), t);
}

void centredText(QPainter& p, QPointF c, const QString& t)
{
    const QFontMetricsF fm(p.font());
    p.drawText(QPointF(c.x() - fm.horizontalAdvance(t) / 2, c.y() - (fm.ascent() + fm.descent()) / 2 + fm.ascent()), t);
}

} // namespace

// ---- keyboard ------------------------------------------------------------------------------

PianoKeyboardCanvas::PianoKeyboardCanvas(PianoRollEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    connect(&editor_, &PianoRollEditor::changed, this, qOverload<>(&QWidget::update));
}

bool PianoKeyboardCanvas::isLabelled(int pitch) const
{
    return pitch % 12 == 0 || (editor_.zoomY >= 16 && !pianoroll::isBlackKey(pitch));
}

void PianoKeyboardCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), zy = editor_.zoomY;
    const QFont cFont = ZelvarFonts::themed(9, QFont::Bold), keyFont = ZelvarFonts::themed(7);
    const int n = rowsDrawn(height(), zy);
    for (int r = 0; r < n; ++r) {
        const int pitch = editor_.scrollY - r;
        if (pitch < 0 || pitch > 127) continue;
        const bool black = pianoroll::isBlackKey(pitch);
        const QColor key = editor_.previewingNote == pitch ? withOpacity(ZelvarColors::accentPrimary(), 0.4)
                           : black                         ? rgb(0.12, 0.12, 0.18)
                                                           : rgb(0.22, 0.22, 0.28);
        p.fillRect(QRectF(0, r * zy, w, zy), key);
        hLine(p, 0, w, (r + 1) * zy, rgb(0, 0, 0, 0.3), 0.5);
        if (isLabelled(pitch)) {
            const bool c = pitch % 12 == 0;
            p.setFont(c ? cFont : keyFont);
            p.setPen(white(c ? 0.8 : 0.4));
            centredText(p, QPointF(w / 2, r * zy + zy / 2), pianoroll::noteName(pitch));
        }
    }
    vLine(p, w - 0.5, height(), rgb(0, 0, 0, 0.6), 1);
}

void PianoKeyboardCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) editor_.keyboardPress(e->position().y());
}

void PianoKeyboardCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) editor_.keyboardPress(e->position().y());
}

void PianoKeyboardCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) editor_.keyboardRelease();
}

// ---- note grid -----------------------------------------------------------------------------

NoteGridCanvas::NoteGridCanvas(EngineState& state, PianoRollEditor& editor, QWidget* parent)
    : StateView(state, parent), editor_(editor)
{
    connect(&editor_, &PianoRollEditor::changed, this, qOverload<>(&QWidget::update));
    grabGesture(Qt::PinchGesture);
}

NoteGridSnapshot NoteGridCanvas::read(const EngineState& s) const { return {s.positionSamples.get(), s.projectBPM.get()}; }

double NoteGridCanvas::playheadBeat() const
{
    const NoteGridSnapshot& s = snapshot();
    const double p = s.bpm / 60.0 * (double(s.positionSamples) / pianoroll::kClipRate);
    return p - (editor_.clip() ? editor_.clip()->startBeat : 0.0);
}

void NoteGridCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PianoRollEditor& ed = editor_;
    const qreal w = width(), h = height(), zx = ed.zoomX, zy = ed.zoomY;
    const int n = rowsDrawn(h, zy);
    // 1. rows
    for (int r = 0; r < n; ++r) {
        const int pitch = ed.scrollY - r;
        if (pitch < 0 || pitch > 127) continue;
        const QRectF row(0, r * zy, w, zy);
        p.fillRect(row, pianoroll::isBlackKey(pitch) ? rgb(0.047, 0.047, 0.11) : rgb(0.07, 0.07, 0.14));
        if (pitch % 12 == 0) p.fillRect(row, rgb(0.4, 0.4, 0.63, 0.06));
        hLine(p, 0, w, (r + 1) * zy, white(0.03), 0.5);
    }
    // 2. beat and bar lines
    const long b0 = long(std::trunc(ed.scrollX)), b1 = long(std::trunc(w / zx + ed.scrollX)) + 1;
    const QFont barFont = ZelvarFonts::themed(8, QFont::Medium);
    for (long b = b0; b <= b1; ++b) {
        const qreal x = (double(b) - ed.scrollX) * zx;
        if (x < 0 || x > w) continue;
        if (b % 4 == 0) {
            vLine(p, x, h, white(0.12), 1.5);
            if (zx > 20) {
                p.setFont(barFont);
                p.setPen(white(0.2));
                leftText(p, x + 4, 10, QString::number(b / 4 + 1));
            }
        } else {
            vLine(p, x, h, white(b % 2 ? 0.025 : 0.06), 0.5);
        }
    }
    // 3. snap subdivisions
    const double g = pianoroll::beatsPerSnap(ed.snapResolution);
    if (g > 0 && zx > 20) {
        for (double q = double(b0); q <= double(b1); q += g) {
            const qreal x = (q - ed.scrollX) * zx;
            if (x < 0 || x > w || q - std::trunc(q) < 0.001) continue;
            vLine(p, x, h, white(0.015), 0.5);
        }
    }
    // 4. notes
    const QFont nameFont = ZelvarFonts::themed(7, QFont::Medium);
    for (const PianoRollNote& note : ed.notes) {
        const int r = ed.scrollY - note.note;
        if (r < 0 || r >= n) continue;
        const qreal x = (note.startBeat - ed.scrollX) * zx, wd = note.durationBeats * zx;
        if (!(x + wd > 0 && x < w)) continue;
        const bool selected = ed.selectedNoteIds.contains(note.id);
        const QColor base = selected ? rgb(1.0, 0.7, 0.3) : rgb(0.55, 0.35, 0.85);
        const qreal y = r * zy + 1, hh = zy - 2, bw = std::max(wd, 4.0);
        QPainterPath body;
        body.addRoundedRect(QRectF(x, y, bw, hh), 2, 2);
        p.fillPath(body, withOpacity(base, 0.4 + 0.6 * note.velocity / 127.0));
        p.strokePath(body, selected ? QPen(white(0.6), 1.5) : QPen(withOpacity(base, 0.4), 0.5));
        if (wd > 10 && hh > 6) p.fillRect(QRectF(x + bw - 3, y + 0.3 * hh, 2, 0.4 * hh), white(selected ? 0.4 : 0.2));
        if (wd > 30 && hh > 10) {
            p.setFont(nameFont);
            p.setPen(white(0.7));
            leftText(p, x + 4, y + hh / 2, pianoroll::pitchClassName(note.note));
        }
    }
    // 5. marquee
    if (ed.marqueeStart && ed.marqueeEnd) {
        const QRectF m = QRectF(*ed.marqueeStart, *ed.marqueeEnd).normalized();
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m);
        p.fillRect(m, withOpacity(ZelvarColors::accentPrimary(), 0.08));
    }
    // 6. playhead
    const qreal px = (playheadBeat() - ed.scrollX) * zx;
    if (px >= 0 && px <= w) {
        vLine(p, px, h, ZelvarColors::playGreen(), 1.5);
        QPainterPath tri;
        tri.moveTo(px - 4, 0);
        tri.lineTo(px + 4, 0);
        tri.lineTo(px, 6);
        tri.closeSubpath();
        p.fillPath(tri, ZelvarColors::playGreen());
    }
}

void NoteGridCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    pressAt_ = e->position();
    editor_.shiftHeld = e->modifiers() & Qt::ShiftModifier;
    editor_.handleGridDrag(pressAt_, pressAt_);
}

void NoteGridCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_) editor_.handleGridDrag(e->position(), pressAt_);
}

void NoteGridCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = false;
    editor_.handleGridDragEnd(e->position(), pressAt_);
}

void NoteGridCanvas::wheelEvent(QWheelEvent* e)
{
    const QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 8.0 : QPointF(e->pixelDelta());
    if (e->modifiers() & Qt::ControlModifier) {
        // Zoom, as a pinch does: a notch (15 points) widens or narrows the beats by a tenth.
        editor_.magnify(std::pow(1.1, d.y() / 15.0));
    } else {
        const bool option = e->modifiers() & Qt::AltModifier;
        // Some platforms turn an Alt+wheel into a horizontal one: the row height follows either.
        if (option) editor_.scrollWheel(0, d.y() != 0 ? d.y() : d.x(), true);
        else editor_.scrollWheel(d.x(), d.y(), false);
    }
    e->accept();
}

bool NoteGridCanvas::event(QEvent* e)
{
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        // Qt reports each step of a pinch as its own change, so the steps compound exactly once.
        if (g->gestureType() == Qt::ZoomNativeGesture && std::abs(g->value()) >= 0.01) editor_.magnify(1.0 + g->value());
        return true;
    }
    return StateView::event(e);
}

// ---- velocity lane -------------------------------------------------------------------------

VelocityLane::VelocityLane(PianoRollEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setFixedHeight(int(kHeight));
    connect(&editor_, &PianoRollEditor::changed, this, qOverload<>(&QWidget::update));
}

void VelocityLane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PianoRollEditor& ed = editor_;
    const qreal w = width(), h = height(), kb = PianoRollEditor::kKeyboardWidth;
    p.fillRect(rect(), rgb(0.06, 0.06, 0.10));
    hLine(p, 0, w, 0.5, ZelvarColors::metalDark(), 1);
    hLine(p, kb, w, h / 2, white(0.04), 0.5);
    const QFont numFont = ZelvarFonts::themed(6, QFont::Medium);
    for (const PianoRollNote& n : ed.notes) {
        const qreal x = (n.startBeat - ed.scrollX) * ed.zoomX + kb;
        if (!(kb <= x && x < w)) continue;
        const bool selected = ed.selectedNoteIds.contains(n.id);
        const QColor c = selected ? rgb(1.0, 0.7, 0.3) : rgb(0.55, 0.35, 0.85);
        const qreal bw = std::clamp(ed.zoomX * 0.15, 3.0, 8.0), bh = (h - 4) * n.velocity / 127.0;
        p.fillRect(QRectF(x - bw / 2, h - bh - 2, bw, bh), withOpacity(c, 0.7));
        if (ed.zoomX > 30 && bh > 12) {
            p.setFont(numFont);
            p.setPen(white(0.5));
            centredText(p, QPointF(x, h - bh - 6), QString::number(n.velocity));
        }
    }
    p.setFont(ZelvarFonts::themed(7, QFont::Bold));
    p.setPen(white(0.2));
    centredText(p, QPointF(30, h / 2), "VEL");
}

void VelocityLane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    editor_.handleVelocityDrag(e->position(), height());
}

void VelocityLane::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_) editor_.handleVelocityDrag(e->position(), height());
}

void VelocityLane::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = false;
    editor_.velocityDragEnd();
}

} // namespace zv
