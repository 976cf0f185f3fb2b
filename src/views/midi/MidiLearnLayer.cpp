#include "views/midi/MidiLearnLayer.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>
#include <QWidget>

#include "views/controls/MidiLearnable.h"
#include "views/midi/MidiLearnableModifier.h"

namespace zv {

MidiLearnLayer::MidiLearnLayer(EngineState& state, QObject* parent) : QObject(parent), state_(state) {
    qApp->installEventFilter(this);
    // Controls marked and shown before the layer existed.
    for (QWidget* w : QApplication::allWidgets())
        if (w->isVisible() && MidiLearnable::paramId(w)) attach(w);
}

MidiLearnLayer::~MidiLearnLayer() { qApp->removeEventFilter(this); }

void MidiLearnLayer::attach(QWidget* control) {
    const auto id = MidiLearnable::paramId(control);
    if (!id) return;
    if (MidiLearnableModifier* m = MidiLearnableModifier::of(control)) {
        m->setParamId(*id);
        return;
    }
    new MidiLearnableModifier(state_, control, *id);
}

bool MidiLearnLayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType() && watched->property(MidiLearnable::propertyName).isValid())
            attach(static_cast<QWidget*>(watched));
        break;
    case QEvent::DynamicPropertyChange:
        if (watched->isWidgetType() &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == MidiLearnable::propertyName &&
            static_cast<QWidget*>(watched)->isVisible())
            attach(static_cast<QWidget*>(watched));
        break;
    case QEvent::MouseButtonDblClick: {
        if (!watched->isWidgetType() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        // The nearest marked widget at or above the one clicked, within its window.
        for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (!MidiLearnable::paramId(w)) continue;
            attach(w);
            if (MidiLearnableModifier* m = MidiLearnableModifier::of(w)) {
                m->openPopover();
                return true;
            }
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zv
