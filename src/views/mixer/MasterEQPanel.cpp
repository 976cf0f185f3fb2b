#include "views/mixer/MasterEQPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/EngineState.h"
#include "views/mixer/MasterEQSwitch.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
// Slider steps per dB: the slider is continuous to a hundredth of a dB.
constexpr int kSteps = 100;
} // namespace

const std::array<const char*, MasterEQSettings::kBands>& MasterEQPanel::bandLabels()
{
    static const std::array<const char*, MasterEQSettings::kBands> labels{"63", "125", "250", "500", "1K", "2K", "4K", "8K"};
    return labels;
}

QString MasterEQPanel::gainText(float dB)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", double(dB));
    return QString::fromLatin1(text);
}

MasterEQPanel::MasterEQPanel(EngineState& state, MasterEQSettings& settings, QWidget* parent)
    : QWidget(parent), state_(state), settings_(settings), switch_(new MasterEQSwitch(this)),
      flat_(new QPushButton(QStringLiteral("Flat"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new StripText(ZelvarFonts::themed(10, QFont::Bold, 1.2), &ThemePalette::accentPrimary, this);
    title->setText(QStringLiteral("MASTER EQ"));
    title->setAlignment(Qt::AlignLeft);
    header->addWidget(title, 1);
    header->addWidget(switch_);
    col->addLayout(header);
    auto* bands = new QHBoxLayout;
    bands->setSpacing(8);
    for (int i = 0; i < MasterEQSettings::kBands; ++i) {
        auto* band = new QVBoxLayout;
        band->setSpacing(4);
        auto* value = new StripText(ZelvarFonts::themed(8, QFont::Medium), ColorRef(&ThemePalette::accentPrimary, 0.8), this);
        value->setFixedWidth(36);
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setRange(-18 * kSteps, 18 * kSteps);
        slider->setFixedSize(36, 140);
        slider->setFocusPolicy(Qt::NoFocus);
        auto* label = new StripText(ZelvarFonts::themed(8, QFont::Bold), &ThemePalette::textDisabled, this);
        label->setText(QString::fromLatin1(bandLabels()[size_t(i)]));
        label->setFixedWidth(36);
        band->addWidget(value, 0, Qt::AlignHCenter);
        band->addWidget(slider, 0, Qt::AlignHCenter);
        band->addWidget(label, 0, Qt::AlignHCenter);
        bands->addLayout(band);
        sliders_[size_t(i)] = slider;
        values_[size_t(i)] = value;
        connect(slider, &QSlider::valueChanged, this, [this, i](int v) { setBand(i, float(v) / kSteps); });
        showBand(i);
    }
    col->addLayout(bands);
    flat_->setFocusPolicy(Qt::NoFocus);
    col->addWidget(flat_, 0, Qt::AlignHCenter);
    switch_->setChecked(settings_.enabled);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) { setSwitch(on); });
    connect(flat_, &QAbstractButton::clicked, this, [this] { flatten(); });
}

void MasterEQPanel::showBand(int band)
{
    const float dB = settings_.gainsDb[size_t(band)];
    values_[size_t(band)]->setText(gainText(dB));
    const QSignalBlocker quiet(sliders_[size_t(band)]);
    sliders_[size_t(band)]->setValue(int(std::lround(std::clamp(dB, -18.0f, 18.0f) * kSteps)));
}

void MasterEQPanel::setBand(int band, float dB)
{
    if (band < 0 || band >= MasterEQSettings::kBands) return;
    settings_.gainsDb[size_t(band)] = dB;
    state_.setMasterEQBandGain(band, dB);
    showBand(band);
}

void MasterEQPanel::setSwitch(bool on)
{
    settings_.enabled = on;
    state_.setMasterEQEnabled(on);
    if (switch_->isChecked() != on) {
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(on);
    }
}

void MasterEQPanel::flatten()
{
    for (int i = 0; i < MasterEQSettings::kBands; ++i) setBand(i, 0.0f);
}

void MasterEQPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::metalDark());
}

} // namespace zv
