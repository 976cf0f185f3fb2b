#include "views/controls/MenuPicker.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont faceFont() { return ZelvarFonts::themed(10, QFont::Medium); }
constexpr qreal kChevron = 8;
} // namespace

MenuPicker::MenuPicker(const QStringList& items, QWidget* parent) : QAbstractButton(parent), items_(items)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &MenuPicker::open);
}

void MenuPicker::setSelection(const QString& s)
{
    if (s == selection_) return;
    selection_ = s;
    updateGeometry();
    update();
}

void MenuPicker::setDisabledItems(const QStringList& items, const QString& reason)
{
    disabled_ = items;
    disabledReason_ = reason;
}

QMenu* MenuPicker::buildMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(!disabled_.isEmpty());
    for (const QString& item : items_) {
        QAction* a = menu->addAction(item);
        a->setCheckable(true);
        a->setChecked(item == selection_);
        if (disabled_.contains(item)) {
            a->setEnabled(false);
            a->setToolTip(disabledReason_);
        }
        connect(a, &QAction::triggered, this, [self = const_cast<MenuPicker*>(this), item] { emit self->chosen(item); });
    }
    return menu;
}

void MenuPicker::open()
{
    QMenu* menu = buildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize MenuPicker::sizeHint() const
{
    const QFontMetricsF m(faceFont());
    qreal w = 0;
    for (const QString& i : items_) w = std::max(w, m.horizontalAdvance(i));
    w = std::max(w, m.horizontalAdvance(selection_));
    return QSize(int(std::ceil(w + 4 + kChevron + 16)), int(std::ceil(m.height() + 8)));
}

void MenuPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(r, 3), ZelvarColors::bgElevated());
    ZelvarEffects::chromeStroke(p, r, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 3, 1);
    const QFontMetricsF m(faceFont());
    const qreal textW = m.horizontalAdvance(selection_);
    const qreal x = (width() - textW - 4 - kChevron) / 2;
    p.setFont(faceFont());
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, selection_);
    SymbolImage::paint(p, QRectF(x + textW + 4, (height() - kChevron) / 2, kChevron, kChevron),
                       QStringLiteral("chevron.up.chevron.down"), ZelvarColors::textDisabled());
    if (!isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::bgPrimary(), 0.45));
}

} // namespace zv
