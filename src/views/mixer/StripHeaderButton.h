#pragma once
// A strip's title that is also a button: one line of text in its colour (accent while
// selected, with a glow), shortened at its end when it does not fit.
#include <QAbstractButton>

#include "views/theme/ZelvarColors.h"

namespace zv {

class StripHeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StripHeaderButton(QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintFace(QPainter& p) const;
    bool selected_ = false;
};

} // namespace zv
