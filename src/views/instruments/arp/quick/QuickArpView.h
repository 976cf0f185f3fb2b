#pragma once
// The editor of the quick arpeggiator (the window's "quick-arp" tab): a header with the tempo and
// three tabs (sound, filter, perform) over a QuickArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/quick/QuickArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

class QuickArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit QuickArpView(EngineState& engine, QWidget* parent = nullptr);
    QuickArpView(EngineState& engine, QuickArpModel& model, QWidget* parent = nullptr);
    ~QuickArpView() override;

    const QuickArpModel& model() const { return *model_; }
    const arpkit::Frame& frame() const { return frame_; }

protected:
    void refreshFrame() override;

private:
    std::unique_ptr<QuickArpModel> ownModel_;
    QuickArpModel* model_;
    arpkit::Frame frame_;
};

} // namespace zv
