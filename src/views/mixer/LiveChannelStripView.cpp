#include "views/mixer/LiveChannelStripView.h"

#include <QMouseEvent>

#include "views/controls/GainText.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

LiveChannelStripView::LiveChannelStripView(QWidget* parent)
    : MixerStrip(90, false, parent),
      name_(new StripText(ZelvarFonts::themed(10, QFont::DemiBold, 0.5), &ThemePalette::metalHighlight, this)),
      pan_(new PanKnobView(this)),
      meter_(new VerticalMeterView(this)),
      faderView_(new VerticalFaderView(this)),
      readout_(new StripText(ZelvarFonts::themed(8, QFont::Medium), &ThemePalette::textSecondary, this)),
      mute_(new MuteSoloButton(QStringLiteral("M"), &ThemePalette::muteActive, Qt::white, this)),
      solo_(new MuteSoloButton(QStringLiteral("S"), &ThemePalette::soloActive, Qt::black, this))
{
    name_->setFixedWidth(76);
    body()->addWidget(name_, 0, Qt::AlignHCenter);
    body()->addWidget(pan_, 0, Qt::AlignHCenter);
    meter_->setFixedWidth(12);
    faderView_->setFixedWidth(32);
    addRow({meter_, faderView_}, 4, 180);
    readout_->setFixedWidth(76);
    body()->addWidget(readout_, 0, Qt::AlignHCenter);
    addRow({mute_, solo_}, 3);
    readout_->setText(linearToDb(fader_.value()));
    faderView_->setValue(fader_.value());

    connect(pan_, &PanKnobView::edited, this, [this](float p) { if (onPanChange) onPanChange(p); });
    connect(mute_, &QAbstractButton::clicked, this, [this] { if (onMuteToggle) onMuteToggle(); });
    connect(solo_, &QAbstractButton::clicked, this, [this] { if (onSoloToggle) onSoloToggle(); });
    connect(faderView_, &VerticalFaderView::edited, this, [this](float v) {
        if (fader_.drag(v)) faderMoved();
    });
}

void LiveChannelStripView::setTrack(const TrackState& t, const QString& name)
{
    track_ = t;
    hasTrack_ = true;
    name_->setText(name.toUpper());
    pan_->setPan(t.pan);
    meter_->setLevel(t.peak);
    // A muted (bypassed) track lights "M".
    mute_->setActive(t.bypass);
    solo_->setActive(t.solo);
    if (isVisible() && fader_.follow(t.gain)) faderMoved();
}

void LiveChannelStripView::showEvent(QShowEvent* e)
{
    MixerStrip::showEvent(e);
    if (hasTrack_ && fader_.seed(track_.gain)) faderMoved();
}

void LiveChannelStripView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The name's row: everything above the pan knob.
    if (e->button() == Qt::LeftButton && e->position().y() < pan_->y() && onOpenInspector) {
        onOpenInspector();
        return;
    }
    MixerStrip::mouseDoubleClickEvent(e);
}

void LiveChannelStripView::faderMoved()
{
    faderView_->setValue(fader_.value());
    readout_->setText(linearToDb(fader_.value()));
    if (onGainChange) onGainChange(fader_.value());
}

} // namespace zv
