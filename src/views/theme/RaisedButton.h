#pragma once
// A button or pad with the raised look: an optional symbol and a text on the raised face,
// idle, hovered or active (active wins). Its shadow and glow are painted by its parent (they
// reach beyond the button). It never takes the keyboard focus; `clicked` reports a press.
#include <QAbstractButton>
#include <QFont>
#include <QMarginsF>

#include <optional>

#include "views/theme/ZelvarColors.h"

namespace zv {

class RaisedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RaisedButton(const QString& text = {}, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    bool isHovered() const { return hovered_; }
    void setActiveColor(ColorRef c);
    void setCornerRadius(qreal r);
    qreal cornerRadius() const { return cornerRadius_; }

    // The label: a symbol (by name) before the text, in the text's size.
    void setSymbol(const QString& name, qreal size = 0, QFont::Weight weight = QFont::Normal);
    void setLabelFont(const QFont& f);
    void setSpacing(qreal s);
    void setPadding(const QMarginsF& m);
    // Label colour at rest and while active (unset: the rest colour).
    void setForeground(ColorRef c);
    void setActiveForeground(std::optional<ColorRef> c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void restyle();

    bool active_ = false;
    bool hovered_ = false;
    ColorRef activeColor_{&ThemePalette::accentPrimary};
    qreal cornerRadius_ = 4;
    QString symbol_;
    qreal symbolSize_ = 0;
    QFont::Weight symbolWeight_ = QFont::Normal;
    std::optional<QFont> labelFont_;
    qreal spacing_ = 4;
    QMarginsF padding_{8, 4, 8, 4};
    ColorRef foreground_{&ThemePalette::textPrimary};
    std::optional<ColorRef> activeForeground_;
};

} // namespace zv
