#pragma once
// The Euclidean arpeggiator editor's settings and their engine calls, and its rhythm: pulses
// spread over steps and turned by the rotation, drawn as the engine plays it.
#include <QString>

#include <vector>

#include "views/instruments/arp/euclid/EuclideanArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class EuclideanArpEditor : public ArpSettingsEditor {
public:
    EuclideanArpEditor(EuclideanArpModel& model, ArpEngine& engine);
    EuclideanArpModel& model() { return m_; }

    // The three rhythm sliders: each takes the slider's value cut toward zero; the pulses never
    // exceed the steps (fewer steps pull the pulses down with them).
    void setPulses(double x);
    void setSteps(double x);
    void setRotation(double x);

    // The rhythm the engine plays for these numbers: entry i sounds when it is an onset.
    static std::vector<bool> pattern(int64_t pulses, int64_t steps, int64_t rotation);
    std::vector<bool> pattern() const;
    // "E(5,8)", with " R3" for a rotation of 3.
    QString notation() const;
    static QString modFreqText(double hz);
    static QString centerText(double hz);

private:
    void rhythmChanged();
    EuclideanArpModel& m_;
};

} // namespace zv
