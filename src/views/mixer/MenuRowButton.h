#pragma once
// A plain text row of a mixer popover: its text on the left in its colour, an optional tag at
// its right end, the whole row clickable, lightly tinted under the pointer. A disabled row
// takes no clicks.
#include <QAbstractButton>
#include <QFont>
#include <QMargins>

#include "views/theme/ZelvarColors.h"

namespace zv {

class MenuRowButton : public QAbstractButton {
    Q_OBJECT
public:
    MenuRowButton(const QString& text, QFont font, ColorRef color, QMargins padding, QWidget* parent = nullptr);
    void setTag(const QString& tag) { tag_ = tag; }
    const QString& tag() const { return tag_; }
    QColor textColor() const { return color_.resolve(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QFont font_;
    ColorRef color_;
    QMargins padding_;
    QString tag_;
    bool hovered_ = false;
};

} // namespace zv
