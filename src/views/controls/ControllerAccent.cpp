#include "views/controls/ControllerAccent.h"

#include <QVariant>

namespace zv {

namespace {

// An invalid QColor stored in the property stands for an explicit "none".
std::optional<QColor> nearest(const QWidget* w, const char* name)
{
    for (const QWidget* at = w; at; at = at->parentWidget()) {
        const QVariant v = at->property(name);
        if (!v.isValid()) continue;
        const QColor c = v.value<QColor>();
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    return std::nullopt;
}

void store(QWidget* w, const char* name, std::optional<QColor> color)
{
    w->setProperty(name, QVariant::fromValue(color.value_or(QColor())));
    w->update();
}

} // namespace

void ControllerAccent::setColor(QWidget* w, std::optional<QColor> color) { store(w, colorProperty, color); }

void ControllerAccent::clearColor(QWidget* w) { w->setProperty(colorProperty, QVariant()); }

std::optional<QColor> ControllerAccent::color(const QWidget* w) { return nearest(w, colorProperty); }

void ControllerAccent::setOverride(QWidget* w, std::optional<QColor> color) { store(w, overrideProperty, color); }

std::optional<QColor> ControllerAccent::override(const QWidget* w) { return nearest(w, overrideProperty); }

} // namespace zv
