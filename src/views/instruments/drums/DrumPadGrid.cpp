#include "views/instruments/drums/DrumPadGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "state/DrumMachineState.h"
#include "views/controls/MidiLearnable.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr qreal kPadW = 60, kPadH = 40, kGap = 4, kReach = 6;
} // namespace

DrumPadGrid::DrumPadGrid(DrumMachineState& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    connect(&dm_, &DrumMachineState::changed, this, qOverload<>(&QWidget::update));
    setCursor(Qt::PointingHandCursor);
}

QRectF DrumPadGrid::padRect(int pad) const
{
    const int row = 3 - pad / 4, column = pad % 4;
    return {kReach + column * (kPadW + kGap), kReach + row * (kPadH + kGap), kPadW, kPadH};
}

QSize DrumPadGrid::sizeHint() const
{
    return {int(2 * kReach + 4 * kPadW + 3 * kGap), int(2 * kReach + 4 * kPadH + 3 * kGap)};
}

void DrumPadGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont name = ZelvarFonts::themed(9, QFont::DemiBold);
    const QFont key = ZelvarFonts::themed(7, QFont::Medium);
    for (int pad = 0; pad < 16; ++pad) {
        const QRectF r = padRect(pad);
        const bool flashing = dm_.activePads().contains(pad);
        const bool selected = pad == dm_.selectedVoice();
        if (selected) {
            // The soft purple shadow around the selected pad.
            for (int k = 4; k >= 1; --k) {
                QPainterPath glow;
                glow.addRoundedRect(r.adjusted(-k, -k, k, k), 5 + k, 5 + k);
                p.fillPath(glow, withOpacity(ZelvarColors::selectionPurple(), 0.1));
            }
        }
        ZelvarEffects::raisedButton(p, r, flashing, false, ZelvarColors::accentPrimary(), 5);
        if (selected) {
            QPainterPath outline;
            outline.addRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
            p.setPen(QPen(ZelvarColors::selectionPurple(), 2));
            p.drawPath(outline);
        }
        const QRectF top(r.left(), r.top() + 6, r.width(), 16), bottom(r.left(), r.top() + 22, r.width(), 12);
        p.setFont(name);
        p.setPen(flashing ? QColor(Qt::black) : ZelvarColors::textPrimary());
        p.drawText(top, Qt::AlignCenter, QString::fromLatin1(DrumMachineState::voices[std::size_t(pad)].name));
        p.setFont(key);
        p.setPen(flashing ? withOpacity(Qt::black, 0.5) : withOpacity(ZelvarColors::textSecondary(), 0.6));
        const auto it = DrumMachineState::padKeys.find(pad);
        p.drawText(bottom, Qt::AlignCenter, it == DrumMachineState::padKeys.end() ? QString() : QString::fromStdString(it->second));
    }
}

void DrumPadGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (int pad = 0; pad < 16; ++pad)
        if (padRect(pad).contains(e->position())) {
            dm_.triggerPad(pad);
            return;
        }
}

} // namespace zv
