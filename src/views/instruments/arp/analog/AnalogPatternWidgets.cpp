#include "views/instruments/arp/analog/AnalogPatternWidgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "views/instruments/arp/analog/AnalogArpColors.h"
#include "views/instruments/arp/shared/ArpKit.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using namespace analogcolors;

AnalogToolButton::AnalogToolButton(const QString& icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent), icon_(icon)
{
    setText(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setCursor(Qt::PointingHandCursor);
}

void AnalogToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4);
    p.fillPath(shape, QColor(255, 255, 255, isDown() ? 20 : 10));
    p.strokePath(shape, QPen(at(dimSilver(), 0.2), 0.5));
    p.setPen(silver());
    p.setFont(ZelvarFonts::system(14));
    p.drawText(QRectF(0, 8, width(), 18), Qt::AlignCenter, icon_);
    p.setFont(ZelvarFonts::system(7, QFont::DemiBold, FontDesign::monospaced));
    p.drawText(QRectF(0, 28, width(), 10), Qt::AlignCenter, text());
}

AnalogPresetRow::AnalogPresetRow(const EngineState::AnalogPattern& pattern, QWidget* parent)
    : QAbstractButton(parent), pattern_(pattern)
{
    setText(QString::fromStdString(pattern.name));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setCursor(Qt::PointingHandCursor);
}

qreal AnalogPresetRow::barHeight(const EngineState::AnalogPattern& p, size_t j)
{
    const bool on = j < p.steps.size() && p.steps[j];
    const int64_t t = j < p.transpose.size() ? p.transpose[j] : 0;
    return std::max(2.0, (on ? 10.0 : 4.0) + (t >= 1 ? 4 : (t < 0 ? -3 : 0)));
}

void AnalogPresetRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4);
    p.fillPath(shape, QColor(255, 255, 255, isDown() ? 18 : 8));
    p.strokePath(shape, QPen(at(dimSilver(), 0.15), 0.5));
    p.setFont(ZelvarFonts::system(11, QFont::DemiBold, FontDesign::monospaced));
    p.setPen(silver());
    const qreal mid = height() / 2.0;
    p.drawText(QRectF(12, 0, 72, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The miniature: one bar per step, bottoms aligned, the tie mark under it.
    qreal x = 12 + 72 + 12;
    const qreal base = mid + 7;
    const auto& pt = pattern_;
    for (size_t j = 0; j < size_t(std::max<int64_t>(pt.stepCount, 0)); ++j) {
        const bool on = j < pt.steps.size() && pt.steps[j];
        const bool acc = j < pt.accents.size() && pt.accents[j];
        const bool tied = j < pt.ties.size() && pt.ties[j];
        const int64_t t = j < pt.transpose.size() ? pt.transpose[j] : 0;
        const qreal h = barHeight(pt, j);
        QColor c = !on ? arpkit::grey(0.1) : (acc ? at(accent(), 0.8) : (t == 0 ? at(silver(), 0.5) : at(transpose(), 0.6)));
        p.fillRect(QRectF(x, base - h - 2, 4, h), c);
        if (tied) p.fillRect(QRectF(x, base - 2, 4, 2), at(tie(), 0.6));
        x += 5;
    }
    if (pt.suggestedTempo) {
        p.setFont(ZelvarFonts::system(9, QFont::Medium, FontDesign::monospaced));
        p.setPen(dimSilver());
        p.drawText(QRectF(0, 0, width() - 12, height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(static_cast<int64_t>(*pt.suggestedTempo)));
    }
}

AnalogStatusBar::AnalogStatusBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(18 + 4);
}

void AnalogStatusBar::setPills(std::vector<AnalogArpEditor::Pill> pills)
{
    const bool same = pills.size() == pills_.size() &&
                      std::equal(pills.begin(), pills.end(), pills_.begin(), [](const auto& a, const auto& b) {
                          return a.label == b.label && a.value == b.value;
                      });
    if (same) return;
    pills_ = std::move(pills);
    update();
}

void AnalogStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont lf = ZelvarFonts::system(7, QFont::Medium, FontDesign::monospaced);
    const QFont vf = ZelvarFonts::system(8, QFont::DemiBold, FontDesign::monospaced);
    const QFontMetricsF lm(lf), vm(vf);
    qreal x = 0;
    for (const auto& pill : pills_) {
        const qreal lw = lm.horizontalAdvance(pill.label), vw = vm.horizontalAdvance(pill.value);
        const QRectF r(x, 4, 5 + lw + 3 + vw + 5, 16);
        p.fillPath(continuousRoundedRect(r, 2), QColor(255, 255, 255, 8));
        p.setFont(lf);
        p.setPen(at(dimSilver(), 0.5));
        p.drawText(QRectF(r.left() + 5, r.top(), lw, r.height()), Qt::AlignVCenter, pill.label);
        p.setFont(vf);
        p.setPen(at(silver(), 0.7));
        p.drawText(QRectF(r.left() + 5 + lw + 3, r.top(), vw + 1, r.height()), Qt::AlignVCenter, pill.value);
        x = r.right() + 12;
    }
}

} // namespace zv
