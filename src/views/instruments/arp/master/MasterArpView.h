#pragma once
// The master arpeggiator editor (the window's "master-arp" tab): a two-row header (title, tempo,
// latch, play and pattern switches, length, direction, humanise readout), the step grid, a bar
// of five tabs and the selected tab's panel. Controls write the pattern model; the engine wiring
// sends each change on. Each time the editor comes on screen it makes the arpeggiator current
// and pushes the model (unless keys are held); when it leaves, the arpeggiator's notes end.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "views/instruments/arp/master/ArpEngineCalls.h"
#include "views/instruments/arp/master/ArpEngineWiring.h"
#include "views/instruments/arp/master/ArpPatternEditorState.h"

class QVBoxLayout;

namespace zv {

class MasterSlider;
class MasterStepGrid;

class MasterArpView : public QWidget {
    Q_OBJECT
public:
    enum class MasterArpTab { pattern, sound, filter, mod, perform };
    static constexpr const char* tabNames[] = {"PATTERN", "SOUND", "FILTER", "MOD", "PERFORM"};
    static std::optional<MasterArpTab> tabFromRaw(const QString& raw);

    // An editor on a model that outlives it (the main window keeps one).
    MasterArpView(EngineState& engine, ArpPatternEditorState& model, QWidget* parent = nullptr);
    ~MasterArpView() override;

    ArpPatternEditorState& model() { return model_; }
    ArpEngineCalls& calls() { return calls_; }
    ArpEngineWiring& wiring() { return wiring_; }
    MasterStepGrid* stepGrid() const { return grid_; }
    MasterArpTab activeTab() const { return activeTab_; }
    void setActiveTab(MasterArpTab tab);
    // The tab bar's button rectangles, in this widget's coordinates.
    QRectF tabRect(MasterArpTab tab) const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    using S = ArpPatternEditorState;
    void build();
    void refresh();
    void edit(const std::function<void(S&)>& change);
    void onRefresh(QWidget* owner, std::function<void()> run);
    void rebuildTab();

    // ---- pieces --------------------------------------------------------------------------------
    QWidget* header();
    QWidget* tabBar();
    QWidget* lcd(std::function<QString()> text, int width);
    QWidget* stepper(std::function<void(int)> step);
    QWidget* selectorRow(const QString& label, const std::vector<QString>& labels, std::function<int64_t()> current,
                         std::function<void(int64_t)> choose);
    MasterSlider* slider(const QString& label, double lower, double upper, std::function<double()> get,
                         std::function<void(double)> set, std::function<QString()> display,
                         std::function<uint8_t()> cc = {});
    MasterSlider* fieldSlider(const QString& label, double S::*field, double lower, double upper,
                              QString (*format)(double), uint8_t S::*cc = nullptr);
    MasterSlider* intSlider(const QString& label, int64_t S::*field, double lower, double upper,
                            std::function<QString()> display);
    QWidget* caption(const QString& text);
    QWidget* divider();

    QWidget* patternPanel();
    QWidget* stepDetailPanel();
    QWidget* soundPanel();
    QWidget* filterPanel();
    QWidget* modPanel();
    QWidget* performPanel();

    S& model_;
    ArpEngineCalls calls_;
    ArpEngineWiring wiring_;
    int subscription_ = -1;
    MasterArpTab activeTab_ = MasterArpTab::pattern;
    MasterStepGrid* grid_ = nullptr;
    QWidget* tabBar_ = nullptr;
    QVBoxLayout* tabHost_ = nullptr;
    QPointer<QWidget> tabContent_;
    struct Refresher {
        QPointer<QWidget> owner;
        std::function<void()> run;
    };
    std::vector<Refresher> refreshers_;
};

} // namespace zv
