#pragma once
// One icon of the editor's instrument switcher: a click shows the instrument's panel on the
// right, switches the window to panel mode and makes the instrument the engine's active one.
// The icon shows whether its instrument is active, its panel is on view, and hover.
#include <QString>
#include <QWidget>

#include <string>

#include "views/main/Binding.h"

namespace zv {

class EngineState;

class InstrumentSwitchIcon : public QWidget {
    Q_OBJECT
public:
    InstrumentSwitchIcon(EngineState& engine, std::string tabId, QString icon, QString shortLabel,
                         Binding<std::string> rightTab, Binding<bool> panelMode, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    bool isViewing() const { return rightTab_.get() == tabId_; }
    QColor iconColor() const;
    const std::string& tabId() const { return tabId_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    EngineState& engine_;
    std::string tabId_;
    QString icon_;
    Binding<std::string> rightTab_;
    Binding<bool> panelMode_;
    bool active_ = false, hovered_ = false;
};

} // namespace zv
