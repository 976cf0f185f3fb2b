#pragma once
// The editor of the chord arpeggiator (the window's "chord-arp" tab): the chord type of each key, the tempo
// and the gain, over a ChordArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/chord/ChordArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

class ChordArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit ChordArpView(EngineState& engine, QWidget* parent = nullptr);
    ChordArpView(EngineState& engine, ChordArpModel& model, QWidget* parent = nullptr);
    ~ChordArpView() override;

    const ChordArpModel& model() const { return *model_; }
    static QColor orange();
    static QColor dimOrange();

private:
    void build();
    std::unique_ptr<ChordArpModel> ownModel_;
    ChordArpModel* model_;
};

} // namespace zv
