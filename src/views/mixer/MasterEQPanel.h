#pragma once
// The master equaliser: its switch, eight vertical band sliders (-18...+18 dB) with their
// values and labels, and "Flat". It edits the master strip's settings and passes every change
// to the engine's equaliser at once.
#include <QWidget>

#include <array>

#include "views/mixer/MasterEQSettings.h"

class QAbstractButton;
class QSlider;

namespace zv {

class EngineState;
class MasterEQSwitch;
class StripText;

class MasterEQPanel : public QWidget {
    Q_OBJECT
public:
    MasterEQPanel(EngineState& state, MasterEQSettings& settings, QWidget* parent = nullptr);

    static const std::array<const char*, MasterEQSettings::kBands>& bandLabels();
    static QString gainText(float dB);

    // A band slider moved to v dB; the switch turned; "Flat".
    void setBand(int band, float dB);
    void setSwitch(bool on);
    void flatten();

    QSlider* slider(int band) const { return sliders_[size_t(band)]; }
    StripText* valueLabel(int band) const { return values_[size_t(band)]; }
    MasterEQSwitch* enableSwitch() const { return switch_; }
    QAbstractButton* flatButton() const { return flat_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void showBand(int band);

    EngineState& state_;
    MasterEQSettings& settings_;
    MasterEQSwitch* switch_;
    QAbstractButton* flat_;
    std::array<QSlider*, MasterEQSettings::kBands> sliders_{};
    std::array<StripText*, MasterEQSettings::kBands> values_{};
};

} // namespace zv
