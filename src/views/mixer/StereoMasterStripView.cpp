#include "views/mixer/StereoMasterStripView.h"

#include <algorithm>

#include "views/controls/GainText.h"
#include "views/controls/Popover.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/MasterEQButton.h"
#include "views/mixer/MasterEQPanel.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QWidget* meterColumn(VerticalMeterView* meter, const QString& label, QWidget* parent)
{
    auto* col = new QWidget(parent);
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    meter->setFixedWidth(12);
    l->addWidget(meter, 1, Qt::AlignHCenter);
    auto* text = new StripText(ZelvarFonts::themed(7, QFont::Bold), &ThemePalette::textDisabled, col);
    text->setText(label);
    text->setFixedWidth(12);
    l->addWidget(text, 0, Qt::AlignHCenter);
    return col;
}
} // namespace

StereoMasterStripView::StereoMasterStripView(EngineState& state, QWidget* parent)
    : MixerStrip(110, true, parent), state_(state), eqButton_(new MasterEQButton(this)),
      left_(new VerticalMeterView), right_(new VerticalMeterView), faderView_(new VerticalFaderView(this)),
      leftText_(new StripText(ZelvarFonts::themed(7, QFont::Medium), ColorRef(&ThemePalette::accentPrimary, 0.7), this)),
      rightText_(new StripText(ZelvarFonts::themed(7, QFont::Medium), ColorRef(&ThemePalette::accentPrimary, 0.7), this)),
      readout_(new StripText(ZelvarFonts::themed(8, QFont::DemiBold), &ThemePalette::accentPrimary, this))
{
    auto* title = new StripText(ZelvarFonts::themed(11, QFont::Bold, 1.5), &ThemePalette::accentPrimary, this);
    title->setText(QStringLiteral("MASTER"));
    title->setGlow(0.3, 10);
    title->setFixedWidth(96);
    body()->addWidget(title, 0, Qt::AlignHCenter);
    auto* inserts = new QVBoxLayout;
    inserts->setSpacing(1);
    for (int i = 0; i < EngineState::kMasterInserts; ++i) {
        auto* slot = new InsertSlotView(state_, i, std::nullopt, this);
        slot->setFixedWidth(96);
        slot->onSelect = [this, i](std::optional<std::string> name) { state_.chooseMasterInsert(i, name); };
        slot->onBypassToggle = [this, i] { state_.toggleMasterInsertBypass(i); };
        inserts->addWidget(slot, 0, Qt::AlignHCenter);
        slots_[size_t(i)] = slot;
    }
    body()->addLayout(inserts);
    body()->addWidget(eqButton_, 0, Qt::AlignHCenter);
    faderView_->setFixedWidth(36);
    addRow({meterColumn(left_, QStringLiteral("L"), this), faderView_, meterColumn(right_, QStringLiteral("R"), this)}, 4, 190);
    addRow({leftText_, rightText_}, 6);
    leftText_->setFixedWidth(45);
    rightText_->setFixedWidth(45);
    readout_->setFixedWidth(96);
    body()->addWidget(readout_, 0, Qt::AlignHCenter);
    readout_->setText(linearToDb(fader_.value()));
    faderView_->setValue(fader_.value());
    leftText_->setText(linearToDb(0));
    rightText_->setText(linearToDb(0));
    setEdgeBar(true);

    connect(faderView_, &VerticalFaderView::edited, this, [this](float v) {
        if (fader_.drag(v)) faderMoved();
    });
    connect(eqButton_, &QAbstractButton::clicked, this, [this] {
        if (eqPopover_) eqPopover_->close();
        else openEQ();
    });
}

void StereoMasterStripView::openEQ()
{
    if (eqPopover_) return;
    eqPopover_ = new Popover(eqButton_, new MasterEQPanel(state_, eq_));
    eqPopover_->setAttribute(Qt::WA_DeleteOnClose);
    connect(eqPopover_, &Popover::closed, this, [this] { eqButton_->setLit(eq_.enabled); });
    eqPopover_->open();
}

void StereoMasterStripView::setLevels(float masterGain, float leftPeak, float rightPeak)
{
    hasLevels_ = true;
    masterGain_ = masterGain;
    left_->setLevel(leftPeak);
    right_->setLevel(rightPeak);
    leftText_->setText(linearToDb(leftPeak));
    rightText_->setText(linearToDb(rightPeak));
    if (isVisible() && fader_.follow(masterGain)) faderMoved();
    // The switch may have been turned in the open popover.
    eqButton_->setLit(eq_.enabled);
}

void StereoMasterStripView::setOnBrowseEffects(const std::function<void()>& browse)
{
    for (InsertSlotView* slot : slots_) slot->onBrowse = browse;
}

void StereoMasterStripView::setInserts(const std::vector<EngineState::MasterInsert>& inserts)
{
    for (int i = 0; i < EngineState::kMasterInserts; ++i) {
        const EngineState::MasterInsert m = size_t(i) < inserts.size() ? inserts[size_t(i)] : EngineState::MasterInsert{};
        slots_[size_t(i)]->setEffect(m.effect, m.bypassed);
    }
}

void StereoMasterStripView::showEvent(QShowEvent* e)
{
    MixerStrip::showEvent(e);
    if (hasLevels_ && fader_.seed(masterGain_)) faderMoved();
    reloadEQ();
}

void StereoMasterStripView::reloadEQ()
{
    eq_.enabled = state_.masterEQEnabled();
    if (state_.hasMasterEQ()) {
        const auto db = state_.masterEQGainsDb();
        std::copy(db.begin(), db.end(), eq_.gainsDb.begin());
    }
    eqButton_->setLit(eq_.enabled);
}

void StereoMasterStripView::faderMoved()
{
    faderView_->setValue(fader_.value());
    readout_->setText(linearToDb(fader_.value()));
    if (onGainChange) onGainChange(fader_.value());
}

} // namespace zv
