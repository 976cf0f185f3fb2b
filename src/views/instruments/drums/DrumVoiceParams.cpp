#include "views/instruments/drums/DrumVoiceParams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "state/DrumMachineState.h"
#include "views/controls/MidiLearnable.h"
#include "views/instruments/drums/DrumArcKnob.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

const char* DrumVoiceParams::unavailableTip()
{
    return "Not available: the drum kit has no stage for this setting";
}

DrumVoiceParams::DrumVoiceParams(DrumMachineState& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    name_ = new QLabel(this);
    name_->setFont(ZelvarFonts::themed(12, QFont::Bold));
    QPalette pal = name_->palette();
    pal.setColor(QPalette::WindowText, ZelvarColors::accentPrimary());
    name_->setPalette(pal);
    header->addWidget(name_);
    header->addStretch(1);
    mode_ = new RaisedButton("EDIT SOUND", this);
    mode_->setLabelFont(ZelvarFonts::themed(9, QFont::DemiBold));
    mode_->setForeground(&ThemePalette::textSecondary);
    mode_->setCornerRadius(3);
    mode_->setPadding(QMarginsF(8, 3, 8, 3));
    connect(mode_, &RaisedButton::clicked, this, [this] { dm_.toggleEditMode(); });
    header->addWidget(mode_);
    column->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    for (int row = 0; row < 9; ++row) {
        const VoiceParamDef& d = DrumMachineState::voiceParamDefs[std::size_t(row)];
        auto* k = new DrumArcKnob(QString::fromLatin1(d.label), d.min, d.max, this);
        MidiLearnable::mark(k, uint32_t(6030 + row));
        const std::string id = d.id;
        connect(k, &DrumArcKnob::edited, this, [this, id](float v) { dm_.setVoiceParam(dm_.selectedVoice(), id, v); });
        knobs_[std::size_t(row)] = k;
        grid->addWidget(k, row / 3, row % 3, Qt::AlignCenter);
    }
    column->addLayout(grid);
    column->addStretch(1);
    connect(&dm_, &DrumMachineState::changed, this, &DrumVoiceParams::refresh);
    refresh();
}

void DrumVoiceParams::refresh()
{
    const int voice = dm_.selectedVoice();
    name_->setText(QString::fromLatin1(DrumMachineState::voices[std::size_t(voice)].name));
    mode_->setText(dm_.editMode() == DrumMachineState::EditMode::pattern ? "EDIT SOUND" : "SHOW GRID");
    for (int row = 0; row < 9; ++row) {
        const VoiceParamDef& d = DrumMachineState::voiceParamDefs[std::size_t(row)];
        DrumArcKnob* k = knobs_[std::size_t(row)];
        k->setValue(dm_.voiceParam(voice, d.id));
        const bool audible = DrumMachineState::paramIsAudible(voice, d.id);
        k->setEnabled(audible);
        k->setToolTip(audible ? QString() : QString::fromLatin1(unavailableTip()));
    }
}

} // namespace zv
