#include "views/transport/TransportView.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/controls/SideScrollArea.h"
#include "views/theme/ZelvarEffects.h"
#include "views/transport/DemoButton.h"
#include "views/transport/PanelTabSwitcher.h"
#include "views/transport/TogglesRow.h"
#include "views/transport/TransportCluster.h"
#include "views/transport/TransportReadouts.h"

namespace zv {

TransportView::TransportView(EngineState& state, TransportBindings::Set bindings, QWidget* parent)
    : QWidget(parent), state_(state), bindings_(new TransportBindings(std::move(bindings), this)) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The main row scrolls sideways in a window narrower than it.
    mainRow_ = new QWidget();
    mainRow_->setFixedHeight(mainRowHeight);
    auto* row = new QHBoxLayout(mainRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    cluster_ = new TransportCluster(state, *bindings_, mainRow_);
    row->addWidget(cluster_);
    undoRedoSlot_ = new QHBoxLayout();
    undoRedoSlot_->setContentsMargins(0, 0, 0, 0);
    row->addLayout(undoRedoSlot_);
    demo_ = new DemoButton(state, mainRow_);
    row->addWidget(demo_);
    row->addStretch(1);
    readouts_ = new TransportReadouts(state, mainRow_);
    row->addWidget(readouts_);
    row->addStretch(1);
    toggles_ = new TogglesRow(state, *bindings_, mainRow_);
    row->addWidget(toggles_);
    column->addWidget(new SideScrollArea(mainRow_, this));

    tabs_ = new PanelTabSwitcher(state, *bindings_, this);
    column->addWidget(tabs_);
}

void TransportView::setUndoRedoView(QWidget* view) {
    while (QLayoutItem* item = undoRedoSlot_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (view) undoRedoSlot_->addWidget(view);
}

void TransportView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, width(), mainRowHeight);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor::fromRgbF(0.188f, 0.188f, 0.243f));
    g.setColorAt(0.3, ZelvarColors::bgElevated());
    g.setColorAt(0.7, ZelvarColors::bgPanel());
    g.setColorAt(1, QColor::fromRgbF(0.047f, 0.047f, 0.086f));
    p.fillRect(r, g);
    ZelvarEffects::shineTop(p, r, 0.12, 0);
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor::fromRgbF(0, 0, 0, 0.9f));
    ZelvarEffects::copperGlowLine(p, r, 0.06, 120);
}

} // namespace zv
