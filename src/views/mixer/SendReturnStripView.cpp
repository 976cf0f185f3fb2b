#include "views/mixer/SendReturnStripView.h"

#include "views/controls/GainText.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

SendReturnStripView::SendReturnStripView(const QString& label, QWidget* parent)
    : MixerStrip(72, false, parent),
      label_(new StripText(ZelvarFonts::themed(9, QFont::DemiBold, 0.5), &ThemePalette::textSecondary, this)),
      meter_(new VerticalMeterView(this)),
      faderView_(new VerticalFaderView(this)),
      readout_(new StripText(ZelvarFonts::themed(8, QFont::Medium), &ThemePalette::textSecondary, this))
{
    body()->setContentsMargins(4, 8, 4, 6);
    label_->setText(label);
    label_->setFixedWidth(64);
    body()->addWidget(label_, 0, Qt::AlignHCenter);
    body()->addStretch(1);
    meter_->setFixedWidth(12);
    faderView_->setFixedWidth(32);
    addRow({meter_, faderView_}, 4, 180);
    readout_->setFixedWidth(64);
    body()->addWidget(readout_, 0, Qt::AlignHCenter);
    readout_->setText(linearToDb(fader_.value()));
    faderView_->setValue(fader_.value());
    connect(faderView_, &VerticalFaderView::edited, this, [this](float v) {
        if (fader_.drag(v)) faderMoved();
    });
}

void SendReturnStripView::setLevels(float peak, float returnLevel)
{
    hasLevels_ = true;
    returnLevel_ = returnLevel;
    meter_->setLevel(peak);
    if (isVisible() && fader_.follow(returnLevel)) faderMoved();
}

void SendReturnStripView::showEvent(QShowEvent* e)
{
    MixerStrip::showEvent(e);
    if (hasLevels_ && fader_.seed(returnLevel_)) faderMoved();
}

void SendReturnStripView::faderMoved()
{
    faderView_->setValue(fader_.value());
    readout_->setText(linearToDb(fader_.value()));
    if (onReturnChange) onReturnChange(fader_.value());
}

} // namespace zv
