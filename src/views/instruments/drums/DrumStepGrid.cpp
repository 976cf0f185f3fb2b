#include "views/instruments/drums/DrumStepGrid.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "state/DrumMachineState.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr qreal kMargin = 4, kRowGap = 2, kCellGap = 2, kCodeWidth = 32, kRowPadX = 4, kRowPadY = 1;
} // namespace

DrumStepGrid::DrumStepGrid(DrumMachineState& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    longPress_.setSingleShot(true);
    longPress_.setInterval(300);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        if (pressed_.step < 0) return;
        longPressed_ = true;
        dm_.toggleAccent(pressed_.voice, pressed_.step);
    });
    connect(&dm_, &DrumMachineState::changed, this, [this] {
        updateGeometry();
        update();
    });
}

QColor DrumStepGrid::stepColor(bool isActive, bool isCurrent)
{
    if (isActive) return isCurrent ? ZelvarColors::stepHot() : ZelvarColors::accentPrimary();
    return isCurrent ? withOpacity(ZelvarColors::playGreen(), 0.15) : ZelvarColors::bgSurface();
}

QColor DrumStepGrid::stepBorderColor(bool isActive, bool isCurrent, bool isBeat)
{
    if (isCurrent) return ZelvarColors::playGreen();
    if (isActive) return withOpacity(ZelvarColors::accentPrimary(), 0.8);
    return isBeat ? ZelvarColors::metalMid() : ZelvarColors::metalDark();
}

QSizeF DrumStepGrid::cellSize(int patternLength)
{
    if (patternLength <= 16) return {19, 16};
    if (patternLength <= 32) return {14, 14};
    return {10, 12};
}

QRectF DrumStepGrid::codeRect(int voice) const
{
    const QSizeF c = cellSize(dm_.patternLength());
    const qreal rowH = c.height() + 2 * kRowPadY;
    return {kMargin + kRowPadX, kMargin + voice * (rowH + kRowGap) + kRowPadY, kCodeWidth, c.height()};
}

QRectF DrumStepGrid::cellRect(int voice, int step) const
{
    const QSizeF c = cellSize(dm_.patternLength());
    const QRectF code = codeRect(voice);
    return {code.right() + step * (c.width() + kCellGap), code.top(), c.width(), c.height()};
}

QSize DrumStepGrid::sizeHint() const
{
    const QRectF last = cellRect(15, dm_.patternLength() - 1);
    return {int(std::ceil(last.right() + kRowPadX + kMargin)), int(std::ceil(last.bottom() + kRowPadY + kMargin))};
}

DrumStepGrid::Hit DrumStepGrid::hitAt(QPointF p) const
{
    for (int v = 0; v < 16; ++v) {
        const QRectF row = codeRect(v).adjusted(0, -kRowPadY, 0, kRowPadY);
        if (p.y() < row.top() || p.y() >= row.bottom()) continue;
        if (codeRect(v).adjusted(0, -kRowPadY, 0, kRowPadY).contains(p)) return {v, -1, true};
        for (int s = 0; s < dm_.patternLength(); ++s)
            if (cellRect(v, s).adjusted(-kCellGap / 2, -kRowPadY, kCellGap / 2, kRowPadY).contains(p)) return {v, s, false};
    }
    return {};
}

void DrumStepGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int pattern = dm_.currentPattern();
    const int length = dm_.patternLength();
    const QFont codeFont = ZelvarFonts::themed(9, QFont::DemiBold);
    p.setFont(codeFont);
    for (int v = 0; v < 16; ++v) {
        const bool selected = v == dm_.selectedVoice();
        const QRectF code = codeRect(v);
        if (selected) {
            const QRectF row(code.left() - kRowPadX, code.top() - kRowPadY,
                             cellRect(v, length - 1).right() - code.left() + 2 * kRowPadX, code.height() + 2 * kRowPadY);
            QPainterPath bg;
            bg.addRoundedRect(row, 2, 2);
            p.fillPath(bg, withOpacity(ZelvarColors::accentPrimary(), 0.06));
        }
        p.setPen(selected ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary());
        p.drawText(code, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(DrumMachineState::voices[std::size_t(v)].code));
        for (int s = 0; s < length; ++s) {
            const DrumStep& st = dm_.step(pattern, v, s);
            const bool current = dm_.playing() && s == dm_.currentStep();
            const QRectF r = cellRect(v, s).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath cell;
            cell.addRoundedRect(r, 2, 2);
            p.fillPath(cell, stepColor(st.active, current));
            p.setPen(QPen(stepBorderColor(st.active, current, s % 4 == 0), 1));
            p.drawPath(cell);
            if (st.active && st.accent) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(r.center(), 2, 2);
                p.setBrush(Qt::NoBrush);
            }
        }
    }
}

void DrumStepGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    pressed_ = hitAt(e->position());
    pressAt_ = e->position();
    longPressed_ = false;
    if (pressed_.step >= 0) longPress_.start();
}

void DrumStepGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (longPress_.isActive() && QLineF(pressAt_, e->position()).length() > 10) longPress_.stop();
}

void DrumStepGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    longPress_.stop();
    const Hit at = hitAt(e->position());
    const Hit was = pressed_;
    pressed_ = {};
    // A press that became an accent is not also a click.
    if (longPressed_ || at.voice != was.voice || at.step != was.step) return;
    if (was.code) dm_.selectVoice(was.voice);
    else if (was.step >= 0) dm_.toggleStep(was.voice, was.step);
}

} // namespace zv
