#include "views/effects/PluginCardGrid.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

#include "views/effects/PluginBrowserView.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr int kInset = 16, kGap = 14, kMinColumn = 220, kMaxColumn = 300, kCardHeight = 112;


// A badge at x on the row; returns its right edge.
qreal badge(QPainter& p, qreal x, qreal y, const QString& text, QFont::Weight weight, const QColor& ink,
            const QColor& fill, const QColor* outline)
{
    const QFont f = ZelvarFonts::themed(9, weight);
    const QFontMetricsF m(f);
    const QRectF r(x, y, m.horizontalAdvance(text) + 12, m.height() + 4);
    p.setPen(outline ? QPen(*outline, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
    return r.right();
}

// Up to two lines, the last cut with an ellipsis.
void twoLines(QPainter& p, const QRectF& box, const QString& text)
{
    const QFontMetricsF m(p.font());
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) return layout.endLayout();
    first.setLineWidth(box.width());
    const int rest = first.textStart() + first.textLength();
    layout.endLayout();
    p.drawText(QRectF(box.left(), box.top(), box.width(), m.height()), Qt::AlignLeft,
               text.mid(0, rest).trimmed());
    if (rest < text.size())
        p.drawText(QRectF(box.left(), box.top() + m.height(), box.width(), m.height()), Qt::AlignLeft,
                   m.elidedText(text.mid(rest).trimmed(), Qt::ElideRight, box.width()));
}
} // namespace

PluginCardGrid::PluginCardGrid(PluginBrowserView& browser, QWidget* parent) : QWidget(parent), browser_(browser)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PluginCardGrid::reload()
{
    entries_ = browser_.catalogue().filteredPlugins();
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
    update();
}

int PluginCardGrid::columnsFor(int width) { return std::max(1, (width - 2 * kInset + kGap) / (kMinColumn + kGap)); }

int PluginCardGrid::columns() const { return columnsFor(width()); }

int PluginCardGrid::heightForWidth(int w) const
{
    if (entries_.empty()) return 60 + 200;
    const int rows = (int(entries_.size()) + columnsFor(w) - 1) / columnsFor(w);
    return 2 * kInset + rows * kCardHeight + (rows - 1) * kGap;
}

QRectF PluginCardGrid::cardRect(int index) const
{
    const int cols = columns();
    const qreal cell = std::min<qreal>(kMaxColumn, (width() - 2 * kInset - (cols - 1) * kGap) / qreal(cols));
    const qreal used = cols * cell + (cols - 1) * kGap;
    const qreal left = (width() - used) / 2;
    const int c = index % cols, r = index / cols;
    return QRectF(left + c * (cell + kGap), kInset + r * (kCardHeight + kGap), cell, kCardHeight);
}

QRectF PluginCardGrid::starRect(int index) const
{
    const QRectF c = cardRect(index);
    return QRectF(c.right() - 14 - 14, c.top() + 12, 16, 16);
}

void PluginCardGrid::resizeEvent(QResizeEvent*) { setMinimumHeight(heightForWidth(width())); }

void PluginCardGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPrimary());
    if (entries_.empty()) {
        SymbolImage::paint(p, QRectF(width() / 2.0 - 12, 60, 24, 24), QStringLiteral("magnifyingglass"),
                           ZelvarColors::metalLight());
        p.setFont(ZelvarFonts::themed(11));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(0, 92, width(), 20), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("No plugins found"));
        return;
    }
    const auto& selected = browser_.selectedPlugin();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QRectF r = cardRect(int(i));
        if (!e->rect().intersects(r.adjusted(-8, -8, 8, 8).toAlignedRect())) continue;
        paintCard(p, r, entries_[i], selected && selected->id == entries_[i].id,
                  browser_.catalogue().isFavorite(entries_[i].id));
    }
}

void PluginCardGrid::paintCard(QPainter& p, const QRectF& r, const PluginEntry& e, bool selected, bool favorite) const
{
    p.save();
    // Entries that cannot run here are drawn faded like those without a compiled form.
    const bool runnable = e.compiled && PluginCatalogue::engineEffect(e).has_value();
    p.setOpacity(runnable ? 1.0 : 0.5);
    const QColor accent = ZelvarColors::accentPrimary();
    // Shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? withOpacity(accent, 0.15) : QColor(0, 0, 0, 38));
    p.drawRoundedRect(r.translated(0, 1).adjusted(selected ? -2 : 0, selected ? -2 : 0, selected ? 2 : 0, selected ? 2 : 0),
                      6, 6);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, ZelvarColors::bgPanel());
    fill.setColorAt(1, ZelvarColors::bgInset());
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    ZelvarEffects::shineTop(p, r, selected ? 0.08 : 0.04, 6);
    ZelvarEffects::chromeStroke(p, r, selected ? accent : withOpacity(ZelvarColors::metalDark(), 0.5),
                                selected ? accent : ZelvarColors::metalMid(), 6, 1);

    const QRectF inner = r.adjusted(14, 14, -14, -14);
    const QFont title = ZelvarFonts::themed(13, QFont::DemiBold);
    const QFontMetricsF tm(title);
    p.setFont(title);
    p.setPen(selected ? accent : ZelvarColors::chrome());
    const qreal titleWidth = inner.width() - 18;
    p.drawText(QRectF(inner.left(), inner.top(), titleWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(QString::fromStdString(e.name), Qt::ElideRight, titleWidth));
    const QRectF star(inner.right() - 14, inner.top() + (tm.height() - 14) / 2, 14, 14);
    SymbolImage::paint(p, star, favorite ? QStringLiteral("star.fill") : QStringLiteral("star"),
                       favorite ? accent : withOpacity(ZelvarColors::textDisabled(), 0.5));

    const qreal by = inner.top() + tm.height() + 8;
    const QColor catFill = withOpacity(accent, 0.08), catLine = withOpacity(accent, 0.1);
    qreal x = badge(p, inner.left(), by, rawValue(e.category).toUpper(), QFont::Medium, accent, catFill, &catLine);
    const QColor srcLine = withOpacity(ZelvarColors::metalDark(), 0.5);
    x = badge(p, x + 5, by, rawValue(e.source).toUpper(), QFont::Medium, ZelvarColors::textDisabled(),
              ZelvarColors::bgInset(), &srcLine);
    if (e.paramCount >= 1)
        x = badge(p, x + 5, by, QString::number(e.paramCount) + u'p', QFont::Normal, withOpacity(ZelvarColors::tagInfo(), 0.6),
                  withOpacity(ZelvarColors::tagInfo(), 0.08), nullptr);
    if (!e.compiled)
        x = badge(p, x + 5, by, QStringLiteral("SRC"), QFont::Normal, withOpacity(ZelvarColors::tagWarning(), 0.6),
                  withOpacity(ZelvarColors::tagWarning(), 0.08), nullptr);
    if (!PluginCatalogue::engineEffect(e))
        badge(p, x + 5, by, QStringLiteral("N/A"), QFont::Normal, withOpacity(ZelvarColors::tagWarning(), 0.6),
              withOpacity(ZelvarColors::tagWarning(), 0.08), nullptr);

    p.setFont(ZelvarFonts::themed(11));
    p.setPen(ZelvarColors::textDisabled());
    const qreal dy = by + QFontMetricsF(ZelvarFonts::themed(9)).height() + 4 + 8;
    twoLines(p, QRectF(inner.left(), dy, inner.width(), inner.bottom() - dy + 4), QString::fromStdString(e.description));
    p.restore();
}

void PluginCardGrid::mousePressEvent(QMouseEvent* ev)
{
    if (ev->button() != Qt::LeftButton) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!cardRect(int(i)).contains(ev->position())) continue;
        const PluginEntry entry = entries_[i];
        if (starRect(int(i)).contains(ev->position()))
            browser_.toggleFavorite(entry.id);
        else
            browser_.toggleSelection(entry);
        return;
    }
}

} // namespace zv
