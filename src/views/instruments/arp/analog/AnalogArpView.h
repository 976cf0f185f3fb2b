#pragma once
// The editor of the analog step arpeggiator (the window's "analog-arp" tab): a header with the
// sound's character and the tempo, six tabs (the step sequence, tone, filter, perform, pattern
// presets, pattern memories). It edits an AnalogArpModel that the main window keeps, through an
// AnalogArpEditor that makes the engine calls; while shown it lights the step that is playing.
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/arp/analog/AnalogArpEditor.h"
#include "views/instruments/arp/shared/ArpKit.h"

class QStackedWidget;

namespace zv {

class AnalogStatusBar;
class AnalogStepGrid;
class ArpHeader;
class ChipButton;
class SliderRow;
class TabStrip;

struct AnalogArpSnapshot {
    bool factoryActive = false;
    bool operator==(const AnalogArpSnapshot&) const = default;
};

class AnalogArpView : public StateView<AnalogArpSnapshot> {
    Q_OBJECT
public:
    using Tab = AnalogArpModel::Tab;
    using Param = AnalogArpEditor::Param;
    static constexpr int kPollMs = 40; // 25 times a second

    // An editor with a model of its own.
    explicit AnalogArpView(EngineState& engine, QWidget* parent = nullptr);
    // An editor on a model that outlives it (the main window keeps one).
    AnalogArpView(EngineState& engine, AnalogArpModel& model, QWidget* parent = nullptr);
    ~AnalogArpView() override;

    AnalogArpEditor& editor() { return *editor_; }
    const AnalogArpModel& model() const { return *model_; }
    // Children, for tests and the window's screenshot.
    ArpHeader* header() const { return frame_.header; }
    TabStrip* tabs() const { return frame_.tabs; }
    AnalogStepGrid* stepGrid() const { return grid_; }
    SliderRow* slider(const QString& label, Tab tab) const;
    ChipButton* chip(const QString& caption, int index) const;
    ChipButton* latchButton() const { return latch_; }
    QAbstractButton* toolButton(const QString& label) const;
    QAbstractButton* presetRow(int index) const;
    ChipButton* memoryRecall(int slot) const;
    QAbstractButton* memorySave(int slot) const;
    AnalogStatusBar* statusBar() const { return status_; }
    bool polling() const { return poll_.isActive(); }

    // Every control and text from the model again (after any edit).
    void refresh();

protected:
    AnalogArpSnapshot read(const EngineState& s) const override;
    void apply(const AnalogArpSnapshot& now, const AnalogArpSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void build();
    void buildSequence(QVBoxLayout* col);
    void buildTone(QVBoxLayout* col);
    void buildFilter(QVBoxLayout* col);
    void buildPerform(QVBoxLayout* col);
    void buildPresets(QVBoxLayout* col);
    void buildSpirit(QVBoxLayout* col);
    SliderRow* addSlider(QVBoxLayout* col, Tab tab, const QString& label, Param p, double min, double max,
                         std::function<QString(double)> readout);
    void addChips(QVBoxLayout* col, const QString& caption, const QStringList& labels,
                  std::function<int()> selected, std::function<void(int)> choose, QBoxLayout* into = nullptr);
    void edited();

    std::unique_ptr<AnalogArpModel> ownModel_;
    AnalogArpModel* model_;
    std::unique_ptr<ArpEngine> link_;
    std::unique_ptr<AnalogArpEditor> editor_;
    arpkit::Frame frame_;
    AnalogStepGrid* grid_ = nullptr;
    ChipButton* latch_ = nullptr;
    AnalogStatusBar* status_ = nullptr;
    struct SliderEntry {
        Tab tab;
        QString label;
        SliderRow* row;
    };
    std::vector<SliderEntry> sliders_;
    struct ChipEntry {
        QString caption;
        arpkit::ChipGroup group;
    };
    std::vector<ChipEntry> chips_;
    std::vector<std::pair<QString, QAbstractButton*>> tools_;
    std::vector<QAbstractButton*> presets_;
    std::vector<ChipButton*> recall_;
    std::vector<QAbstractButton*> save_;
    std::vector<std::function<void()>> refreshers_;
    std::vector<QWidget*> repaintOnEdit_;
    QTimer poll_;
};

} // namespace zv
