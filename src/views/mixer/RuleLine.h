#pragma once
// A thin rule in a theme colour (metal-dark by default), as wide and tall as it is laid out.
#include <QPainter>
#include <QWidget>

#include "views/theme/ZelvarColors.h"

namespace zv {

class RuleLine : public QWidget {
public:
    explicit RuleLine(QWidget* parent = nullptr, ColorRef color = &ThemePalette::metalDark) : QWidget(parent), color_(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    static RuleLine* horizontal(QWidget* parent)
    {
        auto* r = new RuleLine(parent);
        r->setFixedHeight(1);
        return r;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), color_.resolve());
    }

private:
    ColorRef color_;
};

} // namespace zv
