#include "views/transport/DemoSequenceRow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/controls/BrightInk.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kPadX = 8, kPadY = 6, kSpacing = 10, kIcon = 28, kRadius = 5;

QFont nameFont() { return ZelvarFonts::themed(11, QFont::Bold); }
QFont descriptionFont() { return ZelvarFonts::themed(8, QFont::Medium); }
QFont durationFont() { return ZelvarFonts::themed(9, QFont::Medium); }

} // namespace

DemoSequenceRow::DemoSequenceRow(const QString& name, const QString& description, double duration, QColor accent,
                                 QWidget* parent)
    : QAbstractButton(parent), name_(name), description_(description), duration_(duration), accent_(accent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(name);
}

QString DemoSequenceRow::durationLabel() const { return TransportFormat::durationLabel(duration_); }

QSize DemoSequenceRow::sizeHint() const {
    qreal text = QFontMetricsF(nameFont()).height();
    if (!description_.isEmpty()) text += 2 + QFontMetricsF(descriptionFont()).height();
    return QSize(200, int(std::ceil(std::max(kIcon, text) + 2 * kPadY)));
}

void DemoSequenceRow::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void DemoSequenceRow::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void DemoSequenceRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(continuousRoundedRect(r, kRadius), hovered_ ? withOpacity(accent_, 0.12) : ZelvarColors::bgElevated());
    if (hovered_) strokeInside(p, r, kRadius, 1, withOpacity(accent_, 0.3));

    const QRectF icon(r.left() + kPadX, r.center().y() - kIcon / 2, kIcon, kIcon);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent_, hovered_ ? 0.3 : 0.1));
    p.drawEllipse(icon);
    const qreal side = SymbolImage::sideFor(10);
    SymbolImage::paint(p, QRectF(icon.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), QStringLiteral("play.fill"),
                       hovered_ ? QColor(Qt::white) : accent_);

    const QFont df = durationFont();
    const QFontMetricsF dm(df);
    const QString duration = durationLabel();
    const qreal durationW = dm.horizontalAdvance(duration);
    p.setFont(df);
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QPointF(r.right() - kPadX - durationW, r.center().y() - dm.height() / 2 + dm.ascent()), duration);

    const qreal x = icon.right() + kSpacing;
    const qreal textRight = r.right() - kPadX - durationW - kSpacing;
    const QFont nf = nameFont(), sf = descriptionFont();
    const QFontMetricsF nm(nf), sm(sf);
    const qreal height = nm.height() + (description_.isEmpty() ? 0 : 2 + sm.height());
    const qreal top = r.center().y() - height / 2;
    p.setFont(nf);
    p.setPen(hovered_ ? BrightInk::color() : ZelvarColors::metalLight());
    p.drawText(QPointF(x, top + nm.ascent()), nm.elidedText(name_, Qt::ElideRight, textRight - x));
    if (!description_.isEmpty()) {
        p.setFont(sf);
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(QPointF(x, top + nm.height() + 2 + sm.ascent()), sm.elidedText(description_, Qt::ElideRight, textRight - x));
    }
}

} // namespace zv
