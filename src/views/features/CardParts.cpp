#include "views/features/CardParts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

CardText::CardText(QString text, QFont font, ColorRef color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize CardText::sizeHint() const {
    const QFontMetricsF m(font_);
    return QSize(int(std::ceil(m.horizontalAdvance(text_))) + 1, int(std::ceil(m.height())));
}

void CardText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font_);
    p.setPen(color_.resolve());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

CardWrappedText::CardWrappedText(QString text, QFont font, ColorRef color, qreal lineSpacing, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), color_(color), spacing_(lineSpacing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CardWrappedText::heightForWidth(int w) const {
    const auto lines = qreal(wrapText(text_, font_, w, 0).size());
    return lines > 0 ? int(std::ceil(lines * QFontMetricsF(font_).lineSpacing() + (lines - 1) * spacing_)) : 0;
}

QSize CardWrappedText::sizeHint() const { return QSize(200, heightForWidth(std::max(width(), 200))); }

void CardWrappedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font_);
    p.setPen(color_.resolve());
    const qreal step = QFontMetricsF(font_).lineSpacing();
    qreal y = 0;
    for (const QString& line : wrapText(text_, font_, width(), 0)) {
        p.drawText(QRectF(0, y, width(), step), Qt::AlignLeft | Qt::AlignTop, line);
        y += step + spacing_;
    }
}

CardSearchField::CardSearchField(const QString& placeholder, const QFont& font, qreal radius, QMargins padding,
                                 QWidget* parent)
    : QWidget(parent), radius_(radius), field_(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    field_->setFont(font);
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, ZelvarColors::lcdText());
    pal.setColor(QPalette::PlaceholderText, ZelvarColors::textDisabled());
    field_->setPalette(pal);
    row->addWidget(field_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardSearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath well = continuousRoundedRect(r, radius_);
    p.fillPath(well, ZelvarColors::lcdBg());
    p.strokePath(well, QPen(ZelvarColors::lcdBorder(), 1));
    ZelvarEffects::lcdInset(p, r, radius_);
}

QSizeF tagSize(const QString& text, const TagStyle& style) {
    const QFontMetricsF m(style.font);
    return {m.horizontalAdvance(text) + 2 * style.padH, m.height() + 2 * style.padV};
}

QSizeF drawTag(QPainter& p, QPointF at, const QString& text, const TagStyle& style) {
    const QSizeF size = tagSize(text, style);
    const QRectF r(at, size);
    const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(edge, style.radius < 0 ? edge.height() / 2 : style.radius);
    p.fillPath(shape, style.fill);
    p.strokePath(shape, QPen(style.outline, 1));
    p.setFont(style.font);
    p.setPen(style.text);
    p.drawText(r, Qt::AlignCenter, text);
    return size;
}

QStringList wrapText(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    if (width <= 0 || text.isEmpty()) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int consumed = 0;
    while (maxLines == 0 || lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty())
        lines.back() = QFontMetricsF(font).elidedText(lines.back() + QStringLiteral(" ") + text.mid(consumed),
                                                      Qt::ElideRight, width);
    return lines;
}

} // namespace zv
