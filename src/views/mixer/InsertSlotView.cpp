#include "views/mixer/InsertSlotView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "views/controls/Popover.h"
#include "views/mixer/InsertParamsPanel.h"
#include "views/mixer/InsertSelectorList.h"
#include "views/theme/EasedFlag.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

InsertSlotView::InsertSlotView(EngineState& state, int slotIndex, std::optional<uint32_t> owner, QWidget* parent)
    : QWidget(parent), state_(state), slot_(slotIndex), owner_(owner)
{
    setFixedHeight(16);
    setMouseTracking(true);
    hover_ = new EasedFlag(this, 120);
}

void InsertSlotView::setOwner(std::optional<uint32_t> owner)
{
    if (owner == owner_) return;
    closePopovers();
    owner_ = owner;
    update();
}

bool InsertSlotView::isHovered() const { return hover_->isOn(); }

void InsertSlotView::setEffect(const std::optional<std::string>& name, bool bypassed)
{
    if (name == effect_ && bypassed == bypassed_) return;
    effect_ = name;
    bypassed_ = bypassed;
    update();
}

QString InsertSlotView::slotLabel() const
{
    if (!effect_) return QStringLiteral("+");
    const QString name = QString::fromStdString(*effect_);
    return bypassed_ ? QStringLiteral("(") + name + QStringLiteral(")") : name;
}

QRectF InsertSlotView::dotRect() const
{
    if (!isLoaded()) return {};
    return {0, height() / 2.0 - 3, 6, 6};
}

QRectF InsertSlotView::buttonRect() const
{
    const qreal x = isLoaded() ? 7 : 0;
    return {x, 0, width() - x, qreal(height())};
}

QColor InsertSlotView::foregroundColor(bool hovered) const
{
    if (!isLoaded()) return hovered ? ZelvarColors::accentPrimary() : ZelvarColors::metalLight();
    return !owner_ ? ZelvarColors::accentPrimary() : ZelvarColors::chrome();
}

QColor InsertSlotView::backgroundColor(bool hovered) const
{
    if (!isLoaded()) return hovered ? ZelvarColors::metalDark() : ZelvarColors::bgInset();
    return withOpacity(ZelvarColors::accentPrimary(), !owner_ ? 0.10 : 0.06);
}

QColor InsertSlotView::borderColor(bool hovered) const
{
    if (!isLoaded()) return hovered ? ZelvarColors::metalMid() : black(0.3);
    return withOpacity(ZelvarColors::accentPrimary(), !owner_ ? 0.20 : 0.12);
}

void InsertSlotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.insert-slot"));
    // A loaded slot's colours ignore the hover: one look.
    const qreal hover = isLoaded() ? 0 : hover_->amount();
    const qint64 effect = effect_ ? FaceCache::part(QString::fromStdString(*effect_)) : 0;
    const auto look = [&](bool hovered) {
        return FaceCache::Layer{FaceKey{{kind, hovered, effect, isLoaded() | bypassed_ << 1 | !owner_ << 2,
                                         FaceCache::themePart(), FaceCache::sizePart(size())}},
                                [this, hovered](QPainter& fp, const QRectF&) { paintLook(fp, hovered); },
                                hovered ? hover : 1 - hover};
    };
    if (!isEnabled()) p.setOpacity(0.45);
    FaceCache::paintBlend(p, QRectF(rect()), {look(false), look(true)});
}

void InsertSlotView::paintLook(QPainter& p, bool hovered) const
{
    if (isLoaded()) {
        const QRectF dot = dotRect();
        p.setPen(Qt::NoPen);
        p.setBrush(bypassed_ ? ZelvarColors::metalDark() : ZelvarColors::midiGreen());
        p.drawEllipse(dot);
    }
    const QRectF b = buttonRect();
    p.fillPath(continuousRoundedRect(b, 2), backgroundColor(hovered));
    p.setPen(QPen(borderColor(hovered), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 2));
    ZelvarEffects::slotInset(p, b, 2);
    p.setOpacity(bypassed_ ? 0.4 : 1.0);
    p.setFont(ZelvarFonts::themed(8, QFont::Medium, 0.3));
    p.setPen(foregroundColor(hovered));
    p.drawText(b, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(slotLabel(), Qt::ElideRight, b.width() - 4));
}

void InsertSlotView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    if (isLoaded() && dotRect().adjusted(-1, -5, 1, 5).contains(e->position())) {
        if (onBypassToggle) onBypassToggle();
        return;
    }
    if (isLoaded()) openParams();
    else openSelector();
}

void InsertSlotView::closePopovers()
{
    if (selector_) selector_->close();
    if (params_) params_->close();
}

void InsertSlotView::openSelector()
{
    closePopovers();
    auto* list = new InsertSelectorList(isLoaded(), bool(onBrowse));
    list->onBrowse = [this] {
        if (selector_) selector_->close();
        if (onBrowse) onBrowse();
    };
    list->onChoose = [this](std::optional<std::string> name) {
        if (onSelect) onSelect(name);
        if (selector_) selector_->close();
    };
    selector_ = new Popover(this, list);
    selector_->setAttribute(Qt::WA_DeleteOnClose);
    selector_->open();
}

void InsertSlotView::openParams()
{
    if (!effect_) return;
    closePopovers();
    auto* panel = new InsertParamsPanel(state_, owner_, slot_, *effect_);
    panel->onClear = [this] {
        if (onSelect) onSelect(std::nullopt);
        if (params_) params_->close();
    };
    panel->onSwap = [this] {
        // The selector takes the popover's place once it has gone.
        if (params_) params_->close();
        QMetaObject::invokeMethod(this, [this] { openSelector(); }, Qt::QueuedConnection);
    };
    // A popover for an effect that has left the position would edit nothing.
    panel->onGone = [this] {
        if (params_) params_->close();
    };
    params_ = new Popover(this, panel);
    params_->setAttribute(Qt::WA_DeleteOnClose);
    params_->open();
}

void InsertSlotView::enterEvent(QEnterEvent* e)
{
    hover_->set(true);
    QWidget::enterEvent(e);
}

void InsertSlotView::leaveEvent(QEvent* e)
{
    hover_->set(false);
    QWidget::leaveEvent(e);
}

bool InsertSlotView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (isLoaded() && dotRect().adjusted(-1, -5, 1, 5).contains(help->pos()))
            QToolTip::showText(help->globalPos(), bypassed_ ? tr("Enable insert") : tr("Bypass insert"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

} // namespace zv
