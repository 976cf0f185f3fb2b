#pragma once
// The drum machine's transport strip: PLAY/STOP, the tempo readout and slider, swing, the STEPS
// menu, the pattern buttons A to H with the pattern tools (COPY/PASTE, CLR, RND, the chain
// switch) and, while the chain is on, the chain row.
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLabel;
class QSlider;

namespace zv {

class DrumMachineState;
class MenuPicker;
class RaisedButton;

class DrumTransportStrip : public QWidget {
    Q_OBJECT
public:
    explicit DrumTransportStrip(DrumMachineState& dm, QWidget* parent = nullptr);

    RaisedButton* playButton() const { return play_; }
    QSlider* tempoSlider() const { return tempo_; }
    QSlider* swingSlider() const { return swing_; }
    QLabel* tempoReadout() const { return tempoText_; }
    QLabel* swingReadout() const { return swingText_; }
    MenuPicker* stepsMenu() const { return steps_; }
    RaisedButton* patternButton(int i) const { return patterns_[std::size_t(i)]; }
    RaisedButton* copyButton() const { return copy_; }
    RaisedButton* clearButton() const { return clear_; }
    RaisedButton* randomButton() const { return random_; }
    RaisedButton* chainButton() const { return chain_; }
    QWidget* chainRow() const { return chainRow_; }
    RaisedButton* chainAddButton() const { return chainAdd_; }
    const std::vector<RaisedButton*>& chainEntries() const { return chainEntries_; }
    // The RND menu's items, labels with density and velocities.
    struct RandomChoice {
        const char* label;
        double density;
        uint8_t velocityMin, velocityMax;
    };
    static const std::array<RandomChoice, 3> randomChoices;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    void rebuildChain();

    DrumMachineState& dm_;
    RaisedButton* play_;
    QLabel* tempoText_;
    QSlider* tempo_;
    QSlider* swing_;
    QLabel* swingText_;
    MenuPicker* steps_;
    std::array<RaisedButton*, 8> patterns_{};
    RaisedButton* copy_;
    RaisedButton* clear_;
    RaisedButton* random_;
    RaisedButton* chain_;
    QWidget* chainRow_;
    QHBoxLayout* chainEntriesLayout_;
    RaisedButton* chainAdd_;
    std::vector<RaisedButton*> chainEntries_;
    std::vector<int> shownChain_{-1};
};

} // namespace zv
