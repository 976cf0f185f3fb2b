#include "views/main/PanelOverWaveform.h"

#include <QPainter>

#include <algorithm>

#include "views/main/MainLayout.h"
#include "views/main/PanelHost.h"

namespace zv {

PanelOverWaveform::PanelOverWaveform(LayerContainer kind, ColorRef background, QWidget* parent)
    : QWidget(parent), kind_(kind), background_(background), content_(new PanelHost(this)) {
    place();
}

PanelOverWaveform::Rows PanelOverWaveform::rows(QSizeF size, LayerContainer kind) {
    const qreal w = size.width(), h = size.height();
    if (kind == LayerContainer::fullHeight) return {QRectF(0, 0, w, h), {}, {}, {}};
    const qreal panelH = panelShare * h;
    const qreal editorH = std::max(0.3 * h - pitchStripHeight - dividerHeight, minEditorHeight);
    Rows r;
    r.panel = QRectF(0, 0, w, panelH);
    r.divider = QRectF(0, panelH, w, dividerHeight);
    r.pitchStrip = QRectF(0, r.divider.bottom(), w, pitchStripHeight);
    r.editor = QRectF(0, r.pitchStrip.bottom(), w, editorH);
    return r;
}

void PanelOverWaveform::adopt(QWidget*& slot, QWidget* w) {
    delete slot;
    slot = w;
    if (w) {
        w->setParent(this);
        w->show();
    }
    place();
}

void PanelOverWaveform::setPitchStrip(QWidget* strip) { adopt(pitchStrip_, strip); }

void PanelOverWaveform::setWaveformEditor(QWidget* editor) { adopt(editor_, editor); }

void PanelOverWaveform::place() {
    const Rows r = rows(size(), kind_);
    content_->setGeometry(MainLayout::snap(r.panel));
    if (pitchStrip_) pitchStrip_->setGeometry(MainLayout::snap(r.pitchStrip));
    if (editor_) editor_->setGeometry(MainLayout::snap(r.editor));
}

void PanelOverWaveform::resizeEvent(QResizeEvent*) { place(); }

void PanelOverWaveform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_.resolve());
    if (kind_ == LayerContainer::overWaveform)
        p.fillRect(rows(size(), kind_).divider, withOpacity(ZelvarColors::accentPrimary(), 0.25));
}

} // namespace zv
