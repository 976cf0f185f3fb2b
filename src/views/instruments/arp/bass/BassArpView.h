#pragma once
// The editor of the bass arpeggiator (the window's "bass-arp" tab): tempo, gain and the octave every key
// is folded into, over a BassArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/bass/BassArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

class BassArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit BassArpView(EngineState& engine, QWidget* parent = nullptr);
    BassArpView(EngineState& engine, BassArpModel& model, QWidget* parent = nullptr);
    ~BassArpView() override;

    const BassArpModel& model() const { return *model_; }
    static QColor blue();
    static QColor dimBlue();

private:
    void build();
    std::unique_ptr<BassArpModel> ownModel_;
    BassArpModel* model_;
};

} // namespace zv
