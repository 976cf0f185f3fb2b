#pragma once
// The colour in which a knob shows the controller zone of the parameter it edits, handed down
// the widget tree like an environment value: the nearest ancestor (or the widget itself) that
// set a colour decides. A container may set an override that every MIDI-learnable control
// inside it shows instead of its zone colour. Setting "none" hides a colour set further up.
#include <QColor>
#include <QWidget>

#include <optional>

namespace zv {

class ControllerAccent {
public:
    ControllerAccent() = delete;

    // ccAccentColor: set on a widget for its content; std::nullopt writes "none".
    static void setColor(QWidget* w, std::optional<QColor> color);
    static void clearColor(QWidget* w); // no longer sets anything
    // The colour in effect at a widget, or none.
    static std::optional<QColor> color(const QWidget* w);

    // ccAccentColorOverride, resolved the same way.
    static void setOverride(QWidget* w, std::optional<QColor> color);
    static std::optional<QColor> override(const QWidget* w);

    static constexpr const char* colorProperty = "zvCCAccentColor";
    static constexpr const char* overrideProperty = "zvCCAccentColorOverride";
};

} // namespace zv
