#pragma once
// The editor of the random arpeggiator (the window's "random-arp" tab): tempo, gain, how much the note
// order is shuffled and over how many octaves, over a RandomArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/random/RandomArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

class RandomArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit RandomArpView(EngineState& engine, QWidget* parent = nullptr);
    RandomArpView(EngineState& engine, RandomArpModel& model, QWidget* parent = nullptr);
    ~RandomArpView() override;

    const RandomArpModel& model() const { return *model_; }
    static QColor magenta();
    static QColor dimMagenta();

private:
    void build();
    std::unique_ptr<RandomArpModel> ownModel_;
    RandomArpModel* model_;
};

} // namespace zv
