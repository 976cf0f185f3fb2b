#include "views/pianoroll/PianoRollToolbar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

#include "views/pianoroll/PianoRollEditor.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPad = 10, kSpacing = 8;

QFont titleFont() { return ZelvarFonts::themed(10, QFont::Bold, 2); }
QFont toolFont(bool current) { return ZelvarFonts::themed(9, current ? QFont::Bold : QFont::Medium); }
QFont smallFont() { return ZelvarFonts::themed(8, QFont::Medium); }
QFont snapFont() { return ZelvarFonts::themed(9, QFont::Bold); }

qreal textWidth(const QFont& f, const QString& t) { return QFontMetricsF(f).horizontalAdvance(t); }

QColor systemRed() { return QColor::fromRgbF(1.0, 0.23, 0.19); }

} // namespace

PianoRollToolbar::PianoRollToolbar(PianoRollEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setFixedHeight(int(kHeight));
    setMouseTracking(true);
}

QString PianoRollToolbar::zoomText() const { return QString::number(int(std::trunc(editor_.zoomX))) + "px/b"; }

QString PianoRollToolbar::countText() const { return QString::number(editor_.notes.size()) + " notes"; }

std::vector<PianoRollToolbar::Place> PianoRollToolbar::places() const
{
    std::vector<Place> out;
    const qreal h = height() > 0 ? height() : kHeight;
    const auto centred = [&](qreal x, qreal w, qreal hh) { return QRectF(x, (h - hh) / 2, w, hh); };
    qreal x = kPad;
    const auto add = [&](Item item, qreal w, qreal hh, int tool = -1) {
        out.push_back({item, centred(x, w, hh), tool});
        x += w + kSpacing;
    };
    const qreal dividerGap = 1 + kSpacing;
    if (onClose) add(Item::close, 24, 24);
    add(Item::title, textWidth(titleFont(), "PIANO ROLL"), 14);
    x += dividerGap;
    for (std::size_t i = 0; i < pianoroll::kTools.size(); ++i) {
        const PianoRollTool t = pianoroll::kTools[i];
        const bool cur = t == editor_.currentTool;
        add(Item::tool, 8 + SymbolImage::sideFor(8) + 3 + textWidth(toolFont(cur), pianoroll::rawValue(t)) + 8, 20, int(i));
    }
    x += dividerGap;
    x += textWidth(smallFont(), "SNAP") + kSpacing;
    add(Item::snap, 8 + textWidth(snapFont(), pianoroll::shortLabel(editor_.snapResolution)) + 8, 19);
    x += dividerGap;
    add(Item::quantize, 22, 22);
    add(Item::remove, 22, 22);
    add(Item::selectAll, 6 + textWidth(smallFont(), "ALL") + 6, 16);
    // Right-aligned: zoom group, then the note count.
    qreal r = width() - kPad;
    const qreal countW = textWidth(smallFont(), countText());
    out.push_back({Item::count, centred(r - countW, countW, 14)});
    r -= countW + kSpacing;
    const qreal zw = 18;
    out.push_back({Item::zoomIn, centred(r - zw, zw, 18)});
    r -= zw + 4;
    out.push_back({Item::zoomReadout, centred(r - 36, 36, 14)});
    r -= 36 + 4;
    out.push_back({Item::zoomOut, centred(r - zw, zw, 18)});
    return out;
}

QRectF PianoRollToolbar::rectOf(Item item, int tool) const
{
    for (const Place& p : places())
        if (p.item == item && (tool < 0 || p.tool == tool)) return p.rect;
    return {};
}

bool PianoRollToolbar::isEnabled(Item item) const
{
    switch (item) {
    case Item::quantize:
    case Item::remove: return !editor_.selectedNoteIds.empty();
    case Item::selectAll: return !editor_.notes.empty();
    default: return true;
    }
}

void PianoRollToolbar::openSnapMenu()
{
    QMenu menu(this);
    for (SnapResolution s : pianoroll::kSnaps) {
        QAction* a = menu.addAction(pianoroll::shortLabel(s));
        if (s == editor_.snapResolution) a->setIcon(SymbolImage::icon("checkmark", ColorRef(&ThemePalette::textPrimary)));
        connect(a, &QAction::triggered, this, [this, s] { editor_.setSnap(s); });
    }
    menu.exec(mapToGlobal(rectOf(Item::snap).bottomLeft().toPoint()));
}

void PianoRollToolbar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (const Place& p : places()) {
        if (!p.rect.contains(e->position()) || !isEnabled(p.item)) continue;
        switch (p.item) {
        case Item::close:
            if (onClose) onClose();
            return;
        case Item::tool: editor_.setTool(pianoroll::kTools[std::size_t(p.tool)]); return;
        case Item::snap: openSnapMenu(); return;
        case Item::quantize: editor_.quantizeSelected(); return;
        case Item::remove: editor_.deleteSelected(); return;
        case Item::selectAll: editor_.selectAll(); return;
        case Item::zoomOut: editor_.zoomOut(); return;
        case Item::zoomIn: editor_.zoomIn(); return;
        default: return;
        }
    }
}

bool PianoRollToolbar::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        QString tip;
        for (const Place& p : places()) {
            if (!p.rect.contains(he->pos())) continue;
            if (p.item == Item::quantize) tip = "Quantize selected notes";
            else if (p.item == Item::remove) tip = "Delete selected notes";
            else if (p.item == Item::selectAll) tip = "Select all notes";
        }
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(he->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(e);
}

void PianoRollToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillRect(r, ZelvarColors::bgPanel());
    const auto text = [&](const QRectF& box, const QString& t, const QFont& f, const QColor& c,
                          Qt::Alignment a = Qt::AlignCenter) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(box, int(a), t);
    };
    const auto divider = [&](qreal x) { p.fillRect(QRectF(x, (r.height() - 16) / 2, 1, 16), ZelvarColors::metalDark()); };
    const bool hasSel = !editor_.selectedNoteIds.empty(), hasNotes = !editor_.notes.empty();
    for (const Place& pl : places()) {
        const QRectF b = pl.rect;
        switch (pl.item) {
        case Item::close:
            SymbolImage::paint(p, QRectF(b.center() - QPointF(5.75, 5.75), QSizeF(11.5, 11.5)), "xmark",
                               ZelvarColors::metalHighlight(), QFont::Bold);
            break;
        case Item::title:
            text(b.adjusted(-2, 0, 2, 0), "PIANO ROLL", titleFont(), ZelvarColors::accentPrimary());
            divider(b.right() + kSpacing);
            break;
        case Item::tool: {
            const PianoRollTool t = pianoroll::kTools[std::size_t(pl.tool)];
            const bool cur = t == editor_.currentTool;
            const QColor c = cur ? ZelvarColors::accentPrimary() : ZelvarColors::metalHighlight();
            if (cur) {
                QPainterPath bg;
                bg.addRoundedRect(b, 3, 3);
                p.fillPath(bg, withOpacity(ZelvarColors::accentPrimary(), 0.15));
            }
            const qreal side = SymbolImage::sideFor(8);
            SymbolImage::paint(p, QRectF(b.left() + 8, b.center().y() - side / 2, side, side), pianoroll::icon(t), c,
                               QFont::Medium);
            text(QRectF(b.left() + 8 + side + 3, b.top(), b.width(), b.height()), pianoroll::rawValue(t), toolFont(cur),
                 c, Qt::AlignLeft | Qt::AlignVCenter);
            if (pl.tool == int(pianoroll::kTools.size()) - 1) divider(b.right() + kSpacing);
            break;
        }
        case Item::snap: {
            text(QRectF(b.left() - kSpacing - 40, b.top(), 40, b.height()), "SNAP", smallFont(),
                 ZelvarColors::textSecondary(), Qt::AlignRight | Qt::AlignVCenter);
            QPainterPath bg;
            bg.addRoundedRect(b.adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
            p.fillPath(bg, ZelvarColors::lcdBg());
            p.strokePath(bg, QPen(ZelvarColors::lcdBorder(), 0.5));
            text(b, pianoroll::shortLabel(editor_.snapResolution), snapFont(), ZelvarColors::lcdText());
            divider(b.right() + kSpacing);
            break;
        }
        case Item::quantize: {
            QPainterPath bg;
            bg.addRoundedRect(b, 3, 3);
            p.fillPath(bg, withOpacity(ZelvarColors::lcdBg(), hasSel ? 1.0 : 0.3));
            text(b, "Q", ZelvarFonts::themed(9, QFont::Bold), hasSel ? ZelvarColors::lcdText() : ZelvarColors::textDisabled());
            break;
        }
        case Item::remove:
            SymbolImage::paint(p, QRectF(b.center() - QPointF(5.2, 5.2), QSizeF(10.4, 10.4)), "trash",
                               hasSel ? withOpacity(systemRed(), 0.8) : ZelvarColors::textDisabled());
            break;
        case Item::selectAll:
            text(b, "ALL", smallFont(), hasNotes ? ZelvarColors::metalHighlight() : ZelvarColors::textDisabled());
            break;
        case Item::zoomOut:
        case Item::zoomIn:
            SymbolImage::paint(p, QRectF(b.center() - QPointF(5.75, 5.75), QSizeF(11.5, 11.5)),
                               pl.item == Item::zoomIn ? "plus.magnifyingglass" : "minus.magnifyingglass",
                               ZelvarColors::metalHighlight());
            break;
        case Item::zoomReadout: text(b, zoomText(), smallFont(), ZelvarColors::textSecondary()); break;
        case Item::count: text(b.adjusted(-2, 0, 2, 0), countText(), smallFont(), ZelvarColors::textDisabled()); break;
        }
    }
    p.fillRect(QRectF(0, r.height() - 1, r.width(), 1), ZelvarColors::metalDark());
}

} // namespace zv
