#pragma once
// The editor of the Euclidean arpeggiator (the window's "euclidean-arp" tab): a header with the
// tempo and four tabs (the rhythm on its ring, the ring modulator and envelope, the band-pass,
// direction, gate and gain) over a EuclideanArpModel that the main window keeps.
#include <memory>

#include "views/instruments/arp/euclid/EuclideanArpEditor.h"
#include "views/instruments/arp/shared/ArpEditorView.h"

class QLabel;

namespace zv {

class EuclideanRing;

class EuclideanArpView : public ArpEditorView {
    Q_OBJECT
public:
    explicit EuclideanArpView(EngineState& engine, QWidget* parent = nullptr);
    EuclideanArpView(EngineState& engine, EuclideanArpModel& model, QWidget* parent = nullptr);
    ~EuclideanArpView() override;

    const EuclideanArpModel& model() const { return *model_; }
    EuclideanArpEditor& editor() { return *editor_; }
    const arpkit::Frame& frame() const { return frame_; }
    SliderRow* rhythmSlider(int i) const { return rhythm_[size_t(i)]; }
    QLabel* notation() const { return notation_; }
    EuclideanRing* ring() const { return ring_; }

protected:
    void refreshFrame() override;

private:
    std::unique_ptr<EuclideanArpModel> ownModel_;
    EuclideanArpModel* model_;
    EuclideanArpEditor* editor_ = nullptr;
    arpkit::Frame frame_;
    EuclideanRing* ring_ = nullptr;
    QLabel* notation_ = nullptr;
    std::array<SliderRow*, 3> rhythm_{};
};

} // namespace zv
