#include "views/main/PanelModeToggleBar.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/main/PanelRegistry.h"
#include "views/main/PanelTabs.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal padH = 10, padV = 6, spacing = 6, iconSide = 14;
constexpr qreal buttonPadH = 6, buttonPadV = 3, buttonSpacing = 3;

QFont labelFont() { return ZelvarFonts::themed(10, QFont::Bold); }
QFont buttonFont() { return ZelvarFonts::themed(8, QFont::Bold); }

} // namespace

PanelModeButton::PanelModeButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void PanelModeButton::setPanelMode(bool on) {
    if (on == panelMode_) return;
    panelMode_ = on;
    updateGeometry();
    update();
}

QString PanelModeButton::symbolName() const {
    return panelMode_ ? QStringLiteral("arrow.up.left.and.arrow.down.right") : QStringLiteral("sidebar.right");
}

QString PanelModeButton::labelText() const { return panelMode_ ? QStringLiteral("EXPAND") : QStringLiteral("PANEL"); }

QSize PanelModeButton::sizeHint() const {
    const QFontMetricsF fm(buttonFont());
    const qreal symbol = SymbolImage::sideFor(8);
    const qreal w = buttonPadH * 2 + symbol + buttonSpacing + fm.horizontalAdvance(labelText());
    const qreal h = buttonPadV * 2 + std::max(symbol, fm.height());
    return QSizeF(w, h).toSize() + QSize(1, 1);
}

void PanelModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 3);
    p.fillPath(shape, ZelvarColors::bgElevated());
    p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
    p.drawPath(shape);
    const QColor ink = ZelvarColors::textSecondary();
    const qreal symbol = SymbolImage::sideFor(8);
    const QRectF content = r.adjusted(buttonPadH, buttonPadV, -buttonPadH, -buttonPadV);
    SymbolImage::paint(p, QRectF(content.left(), content.center().y() - symbol / 2, symbol, symbol), symbolName(),
                       ink, QFont::DemiBold);
    p.setFont(buttonFont());
    p.setPen(ink);
    p.drawText(content.adjusted(symbol + buttonSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, labelText());
}

PanelModeToggleBar::PanelModeToggleBar(QWidget* parent) : QWidget(parent), button_(new PanelModeButton(this)) {
    connect(button_, &QAbstractButton::clicked, this, &PanelModeToggleBar::toggled);
}

void PanelModeToggleBar::setTab(const std::string& tab) {
    tab_ = tab;
    icon_ = PanelTabs::panelIcon(tab);
    label_ = PanelTabs::panelLabel(tab).toUpper();
    update();
}

QColor PanelModeToggleBar::accent() const { return PanelRegistry::tabAccent(tab_); }

void PanelModeToggleBar::setPanelMode(bool on) {
    button_->setPanelMode(on);
    resizeEvent(nullptr);
}

QSize PanelModeToggleBar::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    const qreal content = std::max({iconSide, fm.height(), qreal(button_->sizeHint().height())});
    return QSize(200, int(std::ceil(content + padV * 2)));
}

QRectF PanelModeToggleBar::iconRect() const {
    return QRectF(padH, (height() - iconSide) / 2.0, iconSide, iconSide);
}

void PanelModeToggleBar::resizeEvent(QResizeEvent*) {
    const QSize b = button_->sizeHint();
    button_->setGeometry(width() - int(padH) - b.width(), (height() - b.height()) / 2, b.width(), b.height());
}

void PanelModeToggleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QColor accent = this->accent();
    p.fillRect(r, ZelvarColors::bgSurface());
    p.fillRect(bottomLine(r), withOpacity(accent, 0.15));
    // Tab icons by their own drawing; the icon ids that name a symbol by the symbol.
    if (TabIconCanvas::hasDrawing(icon_))
        TabIconCanvas::paint(p, iconRect(), icon_, accent);
    else
        SymbolImage::paint(p, iconRect(), icon_, accent);
    p.setFont(labelFont());
    p.setPen(accent);
    const qreal textLeft = iconRect().right() + spacing;
    p.drawText(QRectF(textLeft, 0, button_->geometry().left() - spacing - textLeft, height()),
               Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(labelFont()).elidedText(label_, Qt::ElideRight,
                                                                                        button_->geometry().left() - spacing - textLeft));
}

} // namespace zv
