#include "views/meters/LoudnessMeterView.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "views/meters/LoudnessScale.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPad = 12, kHeaderPadV = 8, kSpacing = 12, kBarsHeight = 80;

QFont titleFont() { return ZelvarFonts::themed(12, QFont::DemiBold); }
QFont captionFont() { return ZelvarFonts::themed(8, QFont::Bold, 1.5); }
QFont valueFont() { return ZelvarFonts::themed(18, QFont::DemiBold); }
QFont unitFont() { return ZelvarFonts::themed(8); }
QFont peakLabelFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont peakValueFont() { return ZelvarFonts::themed(14, QFont::DemiBold); }
QFont peakUnitFont() { return ZelvarFonts::themed(7); }
QFont barLabelFont() { return ZelvarFonts::themed(7, QFont::Bold); }

qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }
qreal headerHeight() { return 2 * kHeaderPadV + std::max(lineHeight(titleFont()), SymbolImage::sideFor(12)); }
qreal rowHeight() { return lineHeight(valueFont()); }
qreal peakBoxHeight()
{
    return 6 + lineHeight(peakLabelFont()) + 2 + lineHeight(peakValueFont()) + 2 + lineHeight(peakUnitFont()) + 6;
}

// "Reset": a plain text button.
class PlainTextButton : public QAbstractButton {
public:
    PlainTextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return QSizeF(fm.horizontalAdvance(text()) + 4, fm.height() + 2).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(ZelvarFonts::themed(9, QFont::Medium));
        p.setPen(isDown() ? ZelvarColors::textPrimary() : ZelvarColors::textSecondary());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    void changeEvent(QEvent* e) override
    {
        QAbstractButton::changeEvent(e);
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) updateGeometry();
    }
};

void drawText(QPainter& p, const QRectF& r, const QFont& f, const QColor& c, int align, const QString& text)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, align, text);
}

void paintLufsRow(QPainter& p, const QRectF& r, const QString& label, const QString& value, const QColor& color,
                  const QString& unit)
{
    drawText(p, QRectF(r.left(), r.top(), 50, r.height()), captionFont(), ZelvarColors::textDisabled(),
             Qt::AlignLeft | Qt::AlignVCenter, label);
    const QFontMetricsF unitFm(unitFont());
    const qreal unitW = unitFm.horizontalAdvance(unit) + 1;
    drawText(p, QRectF(r.right() - unitW, r.top(), unitW, r.height()), unitFont(), ZelvarColors::textDisabled(),
             Qt::AlignRight | Qt::AlignVCenter, unit);
    drawText(p, QRectF(r.left() + 50, r.top(), r.width() - 50 - unitW - 2 - 8, r.height()), valueFont(), color,
             Qt::AlignRight | Qt::AlignVCenter, value);
}

void paintTruePeak(QPainter& p, const QRectF& r, const QString& label, double linear)
{
    QPainterPath box;
    box.addRoundedRect(r, 4, 4);
    p.fillPath(box, ZelvarColors::bgInset());
    qreal y = r.top() + 6;
    const auto line = [&](const QFont& f, const QColor& c, const QString& text) {
        const qreal h = lineHeight(f);
        drawText(p, QRectF(r.left(), y, r.width(), h), f, c, Qt::AlignCenter, text);
        y += h + 2;
    };
    line(peakLabelFont(), ZelvarColors::textDisabled(), label);
    line(peakValueFont(), loudnessscale::truePeakIsHot(linear) ? ZelvarColors::muteActive() : ZelvarColors::chrome(),
         loudnessscale::truePeakText(linear));
    line(peakUnitFont(), ZelvarColors::textDisabled(), QStringLiteral("dBTP"));
}

void paintLevelBar(QPainter& p, const QRectF& r, float level, float peak, const QString& label)
{
    QPainterPath track;
    track.addRoundedRect(r, 2, 2);
    p.fillPath(track, ZelvarColors::bgInset());
    const qreal h = r.height();
    const qreal levelH = std::clamp(h * qreal(level), 0.0, h);
    if (levelH > 0) {
        const QRectF lit(r.left(), r.bottom() - levelH, r.width(), levelH);
        QLinearGradient g(lit.bottomLeft(), lit.topLeft());
        g.setColorAt(0, ZelvarColors::meterGreen());
        g.setColorAt(0.5, level > 0.7f ? ZelvarColors::accentWarm() : ZelvarColors::meterGreen());
        g.setColorAt(1, level > 0.9f ? ZelvarColors::muteActive() : ZelvarColors::accentWarm());
        QPainterPath bar;
        bar.addRoundedRect(lit, 2, 2);
        p.fillPath(bar, g);
    }
    const qreal peakY = r.bottom() - std::clamp(qreal(peak), 0.0, 1.0) * h;
    p.fillRect(QRectF(r.left(), peakY - 1, r.width(), 2),
               peak > 0.95f ? ZelvarColors::muteActive() : ZelvarColors::chrome());
    const qreal labelH = lineHeight(barLabelFont());
    drawText(p, QRectF(r.left(), r.bottom() - 4 - labelH, r.width(), labelH), barLabelFont(),
             ZelvarColors::textDisabled(), Qt::AlignCenter, label);
}

} // namespace

LoudnessMeterView::LoudnessMeterView(EngineState& state, QWidget* parent)
    : StateView<LoudnessSnapshot>(state, parent), reset_(new PlainTextButton(QStringLiteral("Reset"), this))
{
    reset_->setFont(ZelvarFonts::themed(9, QFont::Medium));
    connect(reset_, &QAbstractButton::clicked, this, [this] { state_.resetLoudness(); });
    state_.holdLoudnessMeasurement();
}

LoudnessMeterView::~LoudnessMeterView() { state_.releaseLoudnessMeasurement(); }

LoudnessSnapshot LoudnessMeterView::read(const EngineState& s) const
{
    return {s.loudness.get(), s.leftPeak.get(), s.rightPeak.get(), s.leftRMS.get(), s.rightRMS.get()};
}

QSize LoudnessMeterView::sizeHint() const
{
    const qreal h = headerHeight() + kPad + 4 * rowHeight() + 3 * kSpacing + 2 * (kSpacing + 1 + kSpacing) +
                    lineHeight(captionFont()) + kSpacing + peakBoxHeight() + kBarsHeight + kPad;
    return QSizeF(240, h).toSize();
}

LoudnessMeterView::Layout LoudnessMeterView::layout() const
{
    Layout l;
    const qreal w = width();
    l.header = QRectF(0, 0, w, headerHeight());
    const qreal left = kPad, inner = std::max<qreal>(0, w - 2 * kPad);
    qreal y = l.header.bottom() + kPad;
    for (QRectF& row : l.rows) {
        row = QRectF(left, y, inner, rowHeight());
        y += rowHeight() + kSpacing;
    }
    y += 1 + kSpacing; // divider
    l.truePeakCaption = QRectF(left, y, inner, lineHeight(captionFont()));
    y += l.truePeakCaption.height() + kSpacing;
    const qreal boxW = std::max<qreal>(0, (inner - 16) / 2);
    l.truePeakL = QRectF(left, y, boxW, peakBoxHeight());
    l.truePeakR = QRectF(left + boxW + 16, y, boxW, peakBoxHeight());
    y += peakBoxHeight() + kSpacing + 1 + kSpacing;
    const qreal barW = std::max<qreal>(0, (inner - 4) / 2);
    l.barL = QRectF(left, y, barW, kBarsHeight);
    l.barR = QRectF(left + barW + 4, y, barW, kBarsHeight);
    return l;
}

void LoudnessMeterView::resizeEvent(QResizeEvent* e)
{
    StateView<LoudnessSnapshot>::resizeEvent(e);
    const QSize s = reset_->sizeHint();
    const QRectF h = layout().header;
    reset_->setGeometry(int(h.right() - kPad - s.width()), int(h.center().y() - s.height() / 2.0), s.width(),
                        s.height());
}

void LoudnessMeterView::paintEvent(QPaintEvent*)
{
    const LoudnessSnapshot& v = snapshot();
    const EngineState::LoudnessFigures& f = v.figures;
    const Layout l = layout();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPanel());

    // Header.
    ZelvarEffects::panelHeaderBackground(p, l.header);
    const qreal side = SymbolImage::sideFor(12);
    const QRectF symbol(kPad, l.header.center().y() - side / 2, side, side);
    SymbolImage::paint(p, symbol, QStringLiteral("speaker.wave.3.fill"), ZelvarColors::accentPrimary());
    drawText(p, QRectF(symbol.right() + 8, l.header.top(), l.header.width() / 2, l.header.height()), titleFont(),
             ZelvarColors::textPrimary(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Loudness"));
    ZelvarEffects::panelHeaderOverlay(p, l.header);

    // Readings.
    const QString lufs = QStringLiteral("LUFS");
    paintLufsRow(p, l.rows[0], QStringLiteral("LUFS-M"), loudnessscale::lufsText(f.momentary),
                 loudnessscale::lufsColor(f.momentary), lufs);
    paintLufsRow(p, l.rows[1], QStringLiteral("LUFS-S"), loudnessscale::lufsText(f.shortTerm),
                 loudnessscale::lufsColor(f.shortTerm), lufs);
    paintLufsRow(p, l.rows[2], QStringLiteral("LUFS-I"), loudnessscale::lufsText(f.integrated),
                 ZelvarColors::accentPrimary(), lufs);
    paintLufsRow(p, l.rows[3], QStringLiteral("LRA"), QString::asprintf("%.1f", f.range),
                 ZelvarColors::textSecondary(), QStringLiteral("LU"));

    const QColor divider = QColor::fromRgbF(1, 1, 1, 0.03f);
    p.fillRect(QRectF(l.rows[3].left(), l.truePeakCaption.top() - kSpacing - 1, l.rows[3].width(), 1), divider);
    drawText(p, l.truePeakCaption, captionFont(), ZelvarColors::textDisabled(), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("TRUE PEAK"));
    paintTruePeak(p, l.truePeakL, QStringLiteral("L"), f.truePeakL);
    paintTruePeak(p, l.truePeakR, QStringLiteral("R"), f.truePeakR);
    p.fillRect(QRectF(l.rows[3].left(), l.barL.top() - kSpacing - 1, l.rows[3].width(), 1), divider);

    paintLevelBar(p, l.barL, v.leftRMS, v.leftPeak, QStringLiteral("L"));
    paintLevelBar(p, l.barR, v.rightRMS, v.rightPeak, QStringLiteral("R"));
}

} // namespace zv
