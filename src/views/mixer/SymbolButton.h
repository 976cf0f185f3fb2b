#pragma once
// A plain button whose face is one named symbol in a theme colour.
#include <QAbstractButton>

#include "views/theme/ZelvarColors.h"

namespace zv {

class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, qreal size, ColorRef color, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    qreal size_;
    ColorRef color_;
};

} // namespace zv
