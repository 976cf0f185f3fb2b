#include "views/mixer/InputMonitorStripView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "views/controls/GainText.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/MonitorButton.h"
#include "views/mixer/StripText.h"
#include "views/theme/EasedFlag.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
// The strip's own tint; it does not follow the theme.
const QColor inputBgTop = QColor::fromRgbF(0.078f, 0.11f, 0.086f);
const QColor inputBgBottom = QColor::fromRgbF(0.039f, 0.055f, 0.047f);
} // namespace

InputMonitorStripView::InputMonitorStripView(QWidget* parent)
    : QWidget(parent),
      title_(new StripText(ZelvarFonts::themed(9, QFont::DemiBold, 0.5), &ThemePalette::midiGreen, this)),
      button_(new MonitorButton(this)),
      meter_(new VerticalMeterView(this)),
      readout_(new StripText(ZelvarFonts::themed(8, QFont::Medium), &ThemePalette::textDisabled, this))
{
    setFixedWidth(96);
    // Hovering changes only the card's outline: each step of its 0.15 s fade repaints the band
    // along the card's edges.
    hover_ = new EasedFlag(this, 150, [this] {
        const QRect c = card().toAlignedRect();
        update(QRegion(c) - QRegion(c.adjusted(3, 3, -3, -3)));
    });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(5, 8, 5 + 6, 6);
    col->setSpacing(4);
    title_->setText(QStringLiteral("INPUT"));
    title_->setGlow(0.2, 6);
    title_->setFixedWidth(54);
    col->addWidget(title_, 0, Qt::AlignHCenter);
    col->addWidget(button_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    meter_->setFixedSize(12, 180);
    col->addWidget(meter_, 0, Qt::AlignHCenter);
    readout_->setFixedWidth(76);
    col->addWidget(readout_, 0, Qt::AlignHCenter);
    setInputLevel(0);
    setInputAvailable(false);
    connect(button_, &QAbstractButton::clicked, this, [this] { if (onMonitoringToggle) onMonitoringToggle(); });
}

void InputMonitorStripView::setMonitoring(bool on) { button_->setOn(on); }

void InputMonitorStripView::setInputAvailable(bool open)
{
    // Without an input the switch would monitor silence: it says so instead.
    button_->setEnabled(open);
    ZelvarEffects::tooltip(button_, open ? tr("Monitor the audio input") : tr("No audio input is open"));
}

void InputMonitorStripView::setInputLevel(float level)
{
    meter_->setLevel(level);
    readout_->setText(level > 0.001f ? linearToDb(level) : QStringLiteral("-inf dB"));
}

bool InputMonitorStripView::isHovered() const { return hover_->isOn(); }

void InputMonitorStripView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.input-strip"));
    const auto look = [&](bool hovered) {
        return FaceCache::Layer{FaceKey{{kind, hovered, FaceCache::themePart(), FaceCache::sizePart(size())}},
                                [this, hovered](QPainter& fp, const QRectF&) { paintCard(fp, hovered); },
                                hovered ? hover_->amount() : 1 - hover_->amount()};
    };
    FaceCache::paintBlend(p, QRectF(rect()), {look(false), look(true)});
}

void InputMonitorStripView::paintCard(QPainter& p, bool hovered) const
{
    const QRectF r = card();
    const QPainterPath shape = continuousRoundedRect(r, 4);
    shadows::paintOuter(p, r, 4, black(0.2), 1, {0, 1});
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, inputBgTop);
    bg.setColorAt(1, inputBgBottom);
    p.fillPath(shape, bg);
    p.setPen(QPen(hovered ? ZelvarColors::metalMid() : black(0.4), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4));
    p.fillRect(QRectF(r.right() - 2, 0, 2, r.height()), withOpacity(ZelvarColors::midiGreen(), 0.2));
    p.fillRect(QRectF(0, 0, r.width(), 1), withOpacity(ZelvarColors::midiGreen(), 0.04));
    QLinearGradient sheen(r.topLeft(), r.bottomLeft());
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.02f));
    sheen.setColorAt(0.5, Qt::transparent);
    sheen.setColorAt(1, black(0.12));
    p.fillPath(shape, sheen);
}

void InputMonitorStripView::enterEvent(QEnterEvent* e)
{
    hover_->set(true);
    QWidget::enterEvent(e);
}

void InputMonitorStripView::leaveEvent(QEvent* e)
{
    hover_->set(false);
    QWidget::leaveEvent(e);
}

} // namespace zv
