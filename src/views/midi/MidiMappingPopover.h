#pragma once
// The content of a learnable control's mapping popover: the controller bound to the parameter
// (or that none is, or that a learn is waiting for one) and the buttons to learn, re-learn,
// clear or cancel. It owns no state of the engine: the control that opened it hands it the
// current facts and reacts to its signals.
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;

namespace zv {

class MidiPillButton;

class MidiMappingPopover : public QWidget {
    Q_OBJECT
public:
    MidiMappingPopover(uint32_t paramId, std::optional<int> mappedCC, bool isArmed, QWidget* parent = nullptr);

    void setState(std::optional<int> mappedCC, bool isArmed);

    uint32_t paramId() const { return paramId_; }
    bool isArmed() const { return armed_; }
    std::optional<int> mappedCC() const { return mappedCC_; }
    // What the status row says ("Waiting for CC...", "No mapping" or "CC 21 → param 3").
    QString statusText() const;
    // The buttons shown now; learn reads "LEARN" or "RE-LEARN".
    MidiPillButton* learnButton() const { return learn_; }
    MidiPillButton* clearButton() const { return clear_; }
    MidiPillButton* cancelButton() const { return cancel_; }

signals:
    void learnRequested();
    void clearRequested();
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    uint32_t paramId_;
    std::optional<int> mappedCC_;
    bool armed_;
    QWidget* waitingRow_;
    QLabel* ccLabel_;
    QLabel* paramLabel_;
    QLabel* noMapping_;
    QWidget* mappedRow_;
    MidiPillButton* learn_;
    MidiPillButton* clear_;
    MidiPillButton* cancel_;
};

} // namespace zv
