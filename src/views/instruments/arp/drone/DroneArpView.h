#pragma once
// The editor of the drone arpeggiator (the window's "drone-arp" tab): its slow rate and the gain, over a DroneArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/drone/DroneArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

class DroneArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit DroneArpView(EngineState& engine, QWidget* parent = nullptr);
    DroneArpView(EngineState& engine, DroneArpModel& model, QWidget* parent = nullptr);
    ~DroneArpView() override;

    const DroneArpModel& model() const { return *model_; }
    static QColor green();
    static QColor dimGreen();

private:
    void build();
    std::unique_ptr<DroneArpModel> ownModel_;
    DroneArpModel* model_;
};

} // namespace zv
