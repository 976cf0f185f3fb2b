#include "views/instruments/arp/shared/ArpEditorView.h"

namespace zv {

ArpEditorView::ArpEditorView(EngineState& engine, QWidget* parent)
    : StateView(engine, parent), link_(std::make_unique<EngineArpLink>(engine))
{
}

ArpEditorView::~ArpEditorView() = default;

void ArpEditorView::attach(std::unique_ptr<ArpSettingsEditor> editor)
{
    editor_ = std::move(editor);
    controls_ = std::make_unique<ArpControls>(*editor_, [this] { refresh(); });
}

void ArpEditorView::refresh()
{
    refreshFrame();
    controls_->refresh();
}

ArpEditorSnapshot ArpEditorView::read(const EngineState& s) const { return {s.factoryActive.get()}; }

void ArpEditorView::apply(const ArpEditorSnapshot& now, const ArpEditorSnapshot& was)
{
    if (now.factoryActive && !was.factoryActive) editor_->factoryRuns();
}

void ArpEditorView::showEvent(QShowEvent* e)
{
    editor_->appear();
    StateView::showEvent(e);
}

} // namespace zv
