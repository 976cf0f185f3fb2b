#include "views/midi/WaveConstructorPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/midi/SelectorFace.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont iconFont() { return ZelvarFonts::themed(14, QFont::Bold); }
QFont nameFont() { return ZelvarFonts::themed(10, QFont::Bold, 0.8); }
QFont subtitleFont() { return ZelvarFonts::themed(8); }
QFont mappingFont() { return ZelvarFonts::themed(7, QFont::Medium, 0.3); }
qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }
constexpr qreal kPad = 14;
} // namespace

const QColor WaveConstructorPanel::bgSurface = QColor::fromRgbF(0.11f, 0.11f, 0.12f);

WaveConstructorPanel::WaveConstructorPanel(Binding<WaveConstructor> selected, QColor accent, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), accent_(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selected_.onChange(this, [this] {
        updateGeometry();
        update();
    });
}

qreal WaveConstructorPanel::headHeight() const
{
    const qreal text = lineHeight(nameFont()) + 2 + 2 * (lineHeight(subtitleFont()) + 1);
    return std::max<qreal>(28, text);
}

qreal WaveConstructorPanel::cardHeight(bool selected) const
{
    return 8 + headHeight() + (selected ? 6 + lineHeight(mappingFont()) : 0) + 8;
}

QSize WaveConstructorPanel::sizeHint() const
{
    qreal h = kPad + selectorface::titleHeight();
    for (WaveConstructor c : waveconstructor::allCases) h += 10 + cardHeight(c == selected_.get());
    return {320, int(std::ceil(h + kPad))};
}

QRectF WaveConstructorPanel::cardRect(WaveConstructor c) const
{
    qreal y = kPad + selectorface::titleHeight();
    for (WaveConstructor each : waveconstructor::allCases) {
        y += 10;
        const qreal h = cardHeight(each == selected_.get());
        if (each == c) return QRectF(kPad, y, width() - 2 * kPad, h);
        y += h;
    }
    return {};
}

QRectF WaveConstructorPanel::dotRect(WaveConstructor c) const
{
    if (c != selected_.get()) return {};
    const QRectF card = cardRect(c);
    return QRectF(card.right() - 10 - 6, card.top() + 8 + headHeight() / 2 - 3, 6, 6);
}

QRectF WaveConstructorPanel::mappingRect(WaveConstructor c) const
{
    if (c != selected_.get()) return {};
    const QRectF card = cardRect(c);
    return QRectF(card.left() + 10 + 46, card.top() + 8 + headHeight() + 6, card.width() - 20 - 46, lineHeight(mappingFont()));
}

void WaveConstructorPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    selectorface::paint(p, QRectF(rect()), bgSurface, kPad, QStringLiteral("WAVE CONSTRUCTOR"));

    const QColor disabled = ZelvarColors::textDisabled();
    for (WaveConstructor c : waveconstructor::allCases) {
        const bool on = c == selected_.get();
        const QRectF card = cardRect(c);
        const QPainterPath shape = continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8);
        if (on) p.fillPath(shape, withOpacity(accent_, 0.06));
        p.strokePath(shape, QPen(on ? withOpacity(accent_, 0.3) : QColor::fromRgbF(1, 1, 1, 0.04f), 1));

        const qreal headTop = card.top() + 8;
        const QRectF iconBox(card.left() + 10, headTop + (headHeight() - 28) / 2, 36, 28);
        p.fillPath(continuousRoundedRect(iconBox, 5), on ? withOpacity(accent_, 0.1) : QColor::fromRgbF(1, 1, 1, 0.03f));
        p.setFont(iconFont());
        p.setPen(on ? accent_ : disabled);
        p.drawText(iconBox, Qt::AlignCenter, waveconstructor::icon(c));

        const qreal textX = iconBox.right() + 10;
        const qreal textW = card.right() - 10 - (on ? 6 + 10 : 0) - textX;
        const qreal textTop = headTop + (headHeight() - (lineHeight(nameFont()) + 2 + 2 * (lineHeight(subtitleFont()) + 1))) / 2;
        p.setFont(nameFont());
        p.drawText(QRectF(textX, textTop, textW, lineHeight(nameFont())), Qt::AlignLeft | Qt::AlignVCenter,
                   waveconstructor::rawValue(c));
        p.setFont(subtitleFont());
        p.setPen(on ? withOpacity(accent_, 0.5) : withOpacity(disabled, 0.4));
        const QStringList lines = waveconstructor::subtitle(c).split(QLatin1Char('\n'));
        qreal y = textTop + lineHeight(nameFont()) + 2;
        for (const QString& line : lines) {
            p.drawText(QRectF(textX, y, textW, lineHeight(subtitleFont())), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(subtitleFont()).elidedText(line, Qt::ElideRight, textW));
            y += lineHeight(subtitleFont()) + 1;
        }
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent_);
            p.drawEllipse(dotRect(c));
            p.setBrush(Qt::NoBrush);
            p.setFont(mappingFont());
            p.setPen(withOpacity(accent_, 0.4));
            const QRectF m = mappingRect(c);
            p.drawText(m, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(mappingFont()).elidedText(waveconstructor::mapping(c), Qt::ElideRight, m.width()));
        }
    }
}

void WaveConstructorPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        for (WaveConstructor c : waveconstructor::allCases)
            if (cardRect(c).contains(e->position())) {
                selected_.set(c);
                updateGeometry();
                update();
                return;
            }
    QWidget::mousePressEvent(e);
}

} // namespace zv
