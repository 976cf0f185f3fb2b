#include "views/instruments/panel/PanelWidgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

PanelText::PanelText(const QString& text, QFont font, ColorRole color, QWidget* parent, Qt::Alignment align)
    : QWidget(parent), text_(text), font_(font), color_(color), align_(align)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PanelText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void PanelText::setColorRole(ColorRole c)
{
    if (c == color_) return;
    color_ = c;
    update();
}

QSize PanelText::sizeHint() const
{
    const QFontMetricsF m(font_);
    return QSize(int(std::ceil(m.horizontalAdvance(text_))) + 1, int(std::ceil(m.height())));
}

QSize PanelText::minimumSizeHint() const { return QSize(8, sizeHint().height()); }

void PanelText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font_);
    p.setPen(color_());
    // One line, cut with an ellipsis when it does not fit.
    p.drawText(rect(), int(align_), QFontMetrics(font_).elidedText(text_, Qt::ElideRight, width()));
}

PaintedButton::PaintedButton(QSize hint, Painter painter, QWidget* parent)
    : QAbstractButton(parent), hint_(hint), painter_(std::move(painter))
{
    setCursor(Qt::PointingHandCursor);
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    painter_(p, QRectF(rect()));
    if (!isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::bgPrimary(), 0.45));
}

PanelSectionFrame::PanelSectionFrame(Kind kind, int spacing, QWidget* parent) : QWidget(parent), kind_(kind)
{
    auto* l = new QVBoxLayout(this);
    l->setSpacing(spacing);
    if (kind == Kind::subSection) l->setContentsMargins(0, 0, 0, 6);
    else l->setContentsMargins(12, 10, 12, 10);
}

void PanelSectionFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    switch (kind_) {
    case Kind::header: ZelvarEffects::panelHeader(p, r); break;
    case Kind::section:
        ZelvarEffects::shineTop(p, r, 0.03, 0);
        ZelvarEffects::copperGlowLine(p, r, 0.08, 0);
        p.fillRect(bottomLine(r), withOpacity(ZelvarColors::metalDark(), 0.5));
        break;
    case Kind::subSection: p.fillRect(bottomLine(r), withOpacity(ZelvarColors::metalDark(), 0.3)); break;
    }
}

QFont sectionLabelFont() { return ZelvarFonts::themed(10, QFont::Bold, 1.5); }
QFont subLabelFont() { return ZelvarFonts::themed(9, QFont::DemiBold, 0.5); }
QFont captionFont() { return ZelvarFonts::themed(9, QFont::Medium); }

PanelText* sectionLabel(const QString& text) { return new PanelText(text, sectionLabelFont(), &ZelvarColors::accentPrimary); }
PanelText* subLabel(const QString& text) { return new PanelText(text, subLabelFont(), &ZelvarColors::textSecondary); }
PanelText* caption(const QString& text) { return new PanelText(text, captionFont(), &ZelvarColors::textSecondary); }

} // namespace zv
