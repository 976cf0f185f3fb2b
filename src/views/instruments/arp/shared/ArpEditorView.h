#pragma once
// The base of the quick, Euclidean, chord, drone, random and bass arpeggiator editors: it owns
// the link to the engine and the controls, makes the editor's appearance push (ArpSettingsEditor)
// each time it is shown, and hands the factory's start to the editor so that a gain it could not
// take before is sent.
#include <memory>

#include "views/StateView.h"
#include "views/instruments/arp/shared/ArpControls.h"

namespace zv {

struct ArpEditorSnapshot {
    bool factoryActive = false;
    bool operator==(const ArpEditorSnapshot&) const = default;
};

class ArpEditorView : public StateView<ArpEditorSnapshot> {
    Q_OBJECT
public:
    ArpEditorView(EngineState& engine, QWidget* parent);
    ~ArpEditorView() override;

    ArpControls& controls() { return *controls_; }
    // Every control and text from the model again.
    void refresh();

protected:
    // Called once by the subclass's constructor with its editor.
    void attach(std::unique_ptr<ArpSettingsEditor> editor);
    ArpSettingsEditor& settings() { return *editor_; }
    ArpEngine& link() { return *link_; }
    // What the subclass shows beyond the controls (tab, header).
    virtual void refreshFrame() {}

    ArpEditorSnapshot read(const EngineState& s) const override;
    void apply(const ArpEditorSnapshot& now, const ArpEditorSnapshot& was) override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<ArpEngine> link_;
    std::unique_ptr<ArpSettingsEditor> editor_;
    std::unique_ptr<ArpControls> controls_;
};

} // namespace zv
