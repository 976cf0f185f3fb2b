#include "views/midi/PartitionPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/midi/GroupPalette.h"
#include "views/midi/SelectorFace.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont nameFont() { return ZelvarFonts::themed(9, QFont::Bold, 0.3); }
QFont detailFont() { return ZelvarFonts::themed(8); }
QFont plusFont() { return ZelvarFonts::system(5, QFont::Bold); }
qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }
constexpr qreal kPad = 12, kGap = 5;
} // namespace

const QColor PartitionPanel::bgSurface = QColor::fromRgbF(0.11f, 0.11f, 0.12f);

PartitionPanel::PartitionPanel(Binding<PartitionMode> selected, QColor accent, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), accent_(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selected_.onChange(this, [this] { update(); });
}

qreal PartitionPanel::buttonHeight() const { return 12 + std::max(lineHeight(nameFont()), 4.0); }

QSize PartitionPanel::minimumSizeHint() const { return {int(2 * kPad + kGap + 2 * 80), sizeHint().height()}; }

QSize PartitionPanel::sizeHint() const
{
    const qreal h = kPad + selectorface::titleHeight() + 8 + 4 * buttonHeight() + 3 * kGap + 8 + 2 + lineHeight(detailFont()) + kPad;
    return {int(2 * kPad + kGap + 2 * 120), int(std::ceil(h))};
}

QRectF PartitionPanel::buttonRect(PartitionMode m) const
{
    const int i = int(m);
    const qreal colW = (width() - 2 * kPad - kGap) / 2;
    const qreal top = kPad + selectorface::titleHeight() + 8;
    return QRectF(kPad + (i % 2) * (colW + kGap), top + (i / 2) * (buttonHeight() + kGap), colW, buttonHeight());
}

std::vector<QPointF> PartitionPanel::dotCentres(PartitionMode m) const
{
    const QRectF r = buttonRect(m);
    std::vector<QPointF> dots;
    for (int k = 0; k < partitionmode::glyphDots(m); ++k) dots.emplace_back(r.left() + 7 + 2 + k * 5.5, r.center().y());
    return dots;
}

QRectF PartitionPanel::detailRect() const
{
    const qreal top = buttonRect(PartitionMode::spectral).bottom() + 8 + 2;
    return QRectF(kPad, top, width() - 2 * kPad, lineHeight(detailFont()));
}

void PartitionPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    selectorface::paint(p, QRectF(rect()), bgSurface, kPad, QStringLiteral("PARTITION"));

    const PartitionMode chosen = selected_.get();
    const auto& colors = GroupPalette::colors();
    for (PartitionMode m : partitionmode::allCases) {
        const bool on = m == chosen;
        const QRectF r = buttonRect(m);
        const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5);
        p.fillPath(shape, on ? withOpacity(accent_, 0.1) : QColor::fromRgbF(1, 1, 1, 0.02f));
        p.strokePath(shape, QPen(on ? withOpacity(accent_, 0.35) : QColor::fromRgbF(1, 1, 1, 0.05f), 1));
        p.setPen(Qt::NoPen);
        const auto dots = dotCentres(m);
        for (size_t k = 0; k < dots.size(); ++k) {
            p.setBrush(colors[k % 8]);
            p.drawEllipse(dots[k], 2, 2);
        }
        p.setBrush(Qt::NoBrush);
        if (m == PartitionMode::sixteenCh) {
            p.setFont(plusFont());
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(dots.back().x() + 2 + 1.5, r.top(), 8, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("+"));
        }
        const QRectF name(r.left() + 7 + 38 + 5, r.top(), r.width() - 7 - 38 - 5 - 7, r.height());
        p.setFont(nameFont());
        p.setPen(on ? accent_ : ZelvarColors::textDisabled());
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont()).elidedText(partitionmode::rawValue(m), Qt::ElideRight, name.width()));
    }
    p.setFont(detailFont());
    p.setPen(withOpacity(accent_, 0.5));
    p.drawText(detailRect(), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(detailFont()).elidedText(partitionmode::detail(chosen), Qt::ElideRight, detailRect().width()));
}

void PartitionPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        for (PartitionMode m : partitionmode::allCases)
            if (buttonRect(m).contains(e->position())) {
                selected_.set(m);
                update();
                return;
            }
    QWidget::mousePressEvent(e);
}

} // namespace zv
