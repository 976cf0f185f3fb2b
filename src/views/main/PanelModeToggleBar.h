#pragma once
// The bar over the right-hand panel for overlay and instrument tabs: the tab's icon and label
// in its accent colour, and a button that moves the panel between the right-hand panel
// ("PANEL") and the whole content area ("EXPAND").
#include <QAbstractButton>
#include <QWidget>

#include <string>

#include "views/theme/ZelvarColors.h"

namespace zv {

class PanelModeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelModeButton(QWidget* parent = nullptr);
    void setPanelMode(bool on);
    bool panelMode() const { return panelMode_; }
    QString symbolName() const;
    QString labelText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool panelMode_ = false;
};

class PanelModeToggleBar : public QWidget {
    Q_OBJECT
public:
    explicit PanelModeToggleBar(QWidget* parent = nullptr);

    void setTab(const std::string& tab);
    void setPanelMode(bool on);
    PanelModeButton* button() const { return button_; }
    const QString& iconId() const { return icon_; }
    const QString& label() const { return label_; }
    // The tab's accent colour, read when it is painted (it follows the theme).
    QColor accent() const;

    QSize sizeHint() const override;

signals:
    void toggled();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRectF iconRect() const;

    PanelModeButton* button_;
    QString icon_;
    std::string tab_;
    QString label_;
};

} // namespace zv
