#include "views/mixer/InstrumentChannelStripView.h"

#include "views/controls/GainText.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/SendKnobView.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/SelectionLamp.h"
#include "views/mixer/StripHeaderButton.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

InstrumentChannelStripView::InstrumentChannelStripView(QWidget* parent)
    : MixerStrip(90, false, parent),
      header_(new StripHeaderButton(this)),
      lamp_(new SelectionLamp(this)),
      pan_(new PanKnobView(this)),
      meter_(new VerticalMeterView(this)),
      faderView_(new VerticalFaderView(this)),
      readout_(new StripText(ZelvarFonts::themed(8, QFont::Medium), &ThemePalette::textSecondary, this)),
      sendA_(new SendKnobView(QStringLiteral("A"), this)),
      sendB_(new SendKnobView(QStringLiteral("B"), this)),
      mute_(new MuteSoloButton(QStringLiteral("M"), &ThemePalette::muteActive, Qt::white, this)),
      solo_(new MuteSoloButton(QStringLiteral("S"), &ThemePalette::soloActive, Qt::black, this))
{
    body()->addWidget(header_, 0, Qt::AlignHCenter);
    body()->addWidget(lamp_, 0, Qt::AlignHCenter);
    body()->addWidget(pan_, 0, Qt::AlignHCenter);
    meter_->setFixedWidth(12);
    faderView_->setFixedWidth(32);
    addRow({meter_, faderView_}, 4, 180);
    readout_->setFixedWidth(76);
    body()->addWidget(readout_, 0, Qt::AlignHCenter);
    addRow({sendA_, sendB_}, 6);
    addRow({mute_, solo_}, 3);
    readout_->setText(linearToDb(fader_.value()));
    faderView_->setValue(fader_.value());

    connect(header_, &QAbstractButton::clicked, this, [this] { if (onSelect) onSelect(); });
    connect(pan_, &PanKnobView::edited, this, [this](float p) { if (onPanChange) onPanChange(p); });
    connect(sendA_, &SendKnobView::edited, this, [this](float v) { if (onSendAChange) onSendAChange(v); });
    connect(sendB_, &SendKnobView::edited, this, [this](float v) { if (onSendBChange) onSendBChange(v); });
    connect(mute_, &QAbstractButton::clicked, this, [this] { if (onMuteToggle) onMuteToggle(); });
    connect(solo_, &QAbstractButton::clicked, this, [this] { if (onSoloToggle) onSoloToggle(); });
    connect(faderView_, &VerticalFaderView::edited, this, [this](float v) {
        if (fader_.drag(v)) faderMoved();
    });
}

void InstrumentChannelStripView::setChannel(const InstrumentChannel& c, const QString& abbreviation)
{
    channel_ = c;
    hasChannel_ = true;
    header_->setText(abbreviation);
    header_->setSelected(c.isSelected);
    lamp_->setLit(c.isSelected);
    setEdgeBar(c.isSelected);
    pan_->setPan(c.pan);
    meter_->setLevel(c.peak);
    sendA_->setLevel(c.sendA);
    sendB_->setLevel(c.sendB);
    mute_->setActive(c.muted);
    solo_->setActive(c.solo);
    if (isVisible() && fader_.follow(c.gain)) faderMoved();
}

void InstrumentChannelStripView::showEvent(QShowEvent* e)
{
    MixerStrip::showEvent(e);
    if (hasChannel_ && fader_.seed(channel_.gain)) faderMoved();
}

void InstrumentChannelStripView::faderMoved()
{
    faderView_->setValue(fader_.value());
    readout_->setText(linearToDb(fader_.value()));
    if (onGainChange) onGainChange(fader_.value());
}

} // namespace zv
