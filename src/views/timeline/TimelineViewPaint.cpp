// Painting of the arrangement view, section by section, back to front.
#include <QHashFunctions>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "views/theme/FaceCache.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/timeline/TimelineView.h"
#include "views/timeline/TrackInstrumentStyle.h"

namespace zv {

namespace {

QColor rgb(qreal r, qreal g, qreal b, qreal a = 1) { return QColor::fromRgbF(r, g, b, a); }

qreal pixelLine(qreal x) { return std::round(x) + 0.5; }

void vline(QPainter& p, qreal x, qreal y0, qreal y1, const QColor& c, qreal w = 1)
{
    p.setPen(QPen(c, w));
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
}

// A small square button of the track header or zoom cluster.
void smallButton(QPainter& p, const QRectF& r, const QString& text, const QFont& font, bool lit,
                 const QColor& litColor, const QColor& litText)
{
    QPainterPath path;
    path.addRoundedRect(r, 2, 2);
    p.fillPath(path, lit ? litColor : ZelvarColors::bgInset());
    p.setPen(QPen(lit ? withOpacity(litColor, 0.6) : ZelvarColors::metalDark(), 0.5));
    p.drawPath(path);
    p.setFont(font);
    p.setPen(lit ? litText : ZelvarColors::metalLight());
    p.drawText(r, Qt::AlignCenter, text);
}

// The tint of a lane by the parity of its row, and the grid's bar and beat lines over it.
QColor laneGround(bool even) { return even ? rgb(0.627, 0.647, 0.824, 0.012) : QColor(0, 0, 0, 20); }
QColor gridLine(bool bar) { return bar ? QColor(255, 255, 255, 8) : QColor(255, 255, 255, 4); }

const QColor kMidiBlue = QColor::fromRgbF(0.29, 0.51, 0.89);

} // namespace

void TimelineView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(e->rect());
    // Fonts once per paint, not once per clip or row.
    fonts_.clipName = ZelvarFonts::system(9, QFont::DemiBold, FontDesign::standard, 0.5);
    fonts_.midiName = ZelvarFonts::system(8, QFont::DemiBold);
    fonts_.trackName = ZelvarFonts::system(10, QFont::DemiBold);
    fonts_.badge = ZelvarFonts::themed(6, QFont::Bold);
    fonts_.number = ZelvarFonts::themed(8, QFont::Bold);
    fonts_.toggle = ZelvarFonts::themed(7, QFont::Black);
    fonts_.readout = ZelvarFonts::themed(7, QFont::Medium);
    const QRectF main(0, mainTop(), width(), height() - mainTop());
    // The rows' header faces and empty-lane faces are opaque: the ground shows only around them
    // (and under the divider and the translucent faces of the selected and hovered headers).
    const int rows = int(tracks().size());
    const qreal rowsTop = std::max(main.top(), rowTop(std::max(0, int(scrollY_ / kLaneHeight))));
    const qreal rowsBottom = std::min(main.bottom(), rowTop(rows));
    if (rowsBottom > rowsTop) {
        p.fillRect(QRectF(0, 0, width(), rowsTop), ZelvarColors::bgPrimary());
        p.fillRect(QRectF(0, rowsBottom, width(), height() - rowsBottom), ZelvarColors::bgPrimary());
        p.fillRect(QRectF(kHeaderWidth, rowsTop, kLaneLeft - kHeaderWidth, rowsBottom - rowsTop),
                   ZelvarColors::bgPrimary());
    } else {
        p.fillRect(rect(), ZelvarColors::bgPrimary());
    }

    if (e->rect().intersects(main.toAlignedRect())) {
        p.save();
        p.setClipRect(main, Qt::IntersectClip);
        paintLanes(p);
        paintHeaders(p);
        p.restore();
        // The divider between headers and lanes, with its shadow to the right: one cached strip,
        // since tall translucent fills are among the dearest things the raster engine does.
        const QRectF divider(kHeaderWidth, main.top(), 9, main.height());
        FaceCache::paint(p, divider, FaceKey{{qint64('D')}}, [](QPainter& fp, const QRectF& r) {
            QLinearGradient sh(1, 0, 9, 0);
            sh.setColorAt(0, QColor(0, 0, 0, 64));
            sh.setColorAt(1, QColor(0, 0, 0, 0));
            fp.fillRect(QRectF(1, 0, 8, r.height()), sh);
            fp.fillRect(QRectF(0, 0, 1, r.height()), QColor(0, 0, 0, 153));
        });
    }
    paintProjectHeader(p);
    p.fillRect(QRectF(kHeaderWidth, 0, 1, kRulerHeight), QColor(0, 0, 0, 153));
    paintRuler(p);
    if (showTempoLane_) paintTempoLane(p);
    paintPlayhead(p);
    paintZoomControls(p);
    if (!dropError_.isEmpty()) {
        p.setFont(ZelvarFonts::system(10, QFont::Medium));
        const QRectF r(kLaneLeft + 8, height() - 36, width() - kLaneLeft - 140, 24);
        QPainterPath path;
        const qreal w = std::min(r.width(), qreal(p.fontMetrics().horizontalAdvance(dropError_) + 20));
        path.addRoundedRect(QRectF(r.left(), r.top(), w, r.height()), 4, 4);
        p.fillPath(path, withOpacity(ZelvarColors::bgElevated(), 0.95));
        p.setPen(QPen(ZelvarColors::recordRed(), 1));
        p.drawPath(path);
        p.setPen(ZelvarColors::textBright());
        p.drawText(QRectF(r.left() + 10, r.top(), w - 20, r.height()), Qt::AlignVCenter | Qt::AlignLeft, dropError_);
    }
}

void TimelineView::paintProjectHeader(QPainter& p) const
{
    const QRectF r(0, 0, kHeaderWidth, kRulerHeight);
    QLinearGradient g(0, 0, 0, kRulerHeight);
    g.setColorAt(0, ZelvarColors::bgSurface());
    g.setColorAt(1, ZelvarColors::bgPanel());
    p.fillRect(r, g);
    p.fillRect(QRectF(0, kRulerHeight - 1, kHeaderWidth, 1), QColor(0, 0, 0, 128));
    p.fillRect(QRectF(0, 0, kHeaderWidth, 1), withOpacity(ZelvarColors::shineColor(), 0.04));

    // Track count badge, then the tempo-lane button left of it.
    QFont badge = ZelvarFonts::themed(8, QFont::Bold, 0.5);
    p.setFont(badge);
    const QString count = QString::number(tracks().size()) + "T";
    const qreal bw = p.fontMetrics().horizontalAdvance(count) + 10;
    const QRectF br(kHeaderWidth - 8 - bw, 7, bw, 14);
    QPainterPath bp;
    bp.addRoundedRect(br, 3, 3);
    p.fillPath(bp, ZelvarColors::bgInset());
    p.setPen(QPen(QColor(0, 0, 0, 51), 0.5));
    p.drawPath(bp);
    p.setPen(ZelvarColors::metalLight());
    p.drawText(br, Qt::AlignCenter, count);

    const QRectF tr = QRectF(br.left() - 4 - 16, 7, 16, 14);
    QPainterPath tp;
    tp.addRoundedRect(tr, 3, 3);
    p.fillPath(tp, showTempoLane_ ? withOpacity(ZelvarColors::accentPrimary(), 0.15) : ZelvarColors::bgInset());
    p.setPen(QPen(showTempoLane_ ? withOpacity(ZelvarColors::accentPrimary(), 0.4) : QColor(0, 0, 0, 51), 0.5));
    p.drawPath(tp);
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(showTempoLane_ ? ZelvarColors::accentPrimary() : ZelvarColors::metalDark());
    p.drawText(tr, Qt::AlignCenter, QStringLiteral("T"));

    if (!nameEdit_) {
        QFont f = ZelvarFonts::system(11, QFont::DemiBold, FontDesign::standard, 0.4);
        p.setFont(f);
        p.setPen(ZelvarColors::chrome());
        const qreal w = tr.left() - 8 - 4;
        p.drawText(QRectF(8, 0, w, kRulerHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(projectName_, Qt::ElideRight, int(w)));
    }
}

void TimelineView::paintRuler(QPainter& p) const
{
    const QRectF r = rulerRect();
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.topLeft());
    const qreal w = r.width(), h = r.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, rgb(0.133, 0.133, 0.196));
    g.setColorAt(0.5, ZelvarColors::bgElevated());
    g.setColorAt(1, rgb(0.071, 0.071, 0.11));
    p.fillRect(QRectF(0, 0, w, h), g);
    p.fillRect(QRectF(0, 0, w, 1), withOpacity(ZelvarColors::shineColor(), 0.08));

    const bool beats = axis_.showsBeats();
    const QFont barFont = ZelvarFonts::system(10, QFont::Medium);
    const QFont beatFont = ZelvarFonts::system(10);
    for (const TimelineAxis::Tick& t : axis_.ticks(w)) {
        const qreal X = pixelLine(t.x);
        if (t.isBar) vline(p, X, 0, h, rgb(0.78, 0.67, 0.39, 0.15));
        else vline(p, X, h * 0.5, h, rgb(0.71, 0.71, 0.86, 0.06));
        QString label;
        if (t.isBar) {
            label = QString::number(t.bar);
            p.setFont(barFont);
            p.setPen(rgb(0.78, 0.63, 0.38));
        } else if (beats) {
            label = QString::number(t.bar) + "." + QString::number(t.beat);
            p.setFont(beatFont);
            p.setPen(rgb(0.33, 0.33, 0.41));
        }
        if (!label.isEmpty()) p.drawText(QPointF(t.x + 3, 14), label);
    }
    const qreal px = std::round(axis_.xForSamples(snapshot().positionSamples));
    if (px >= -4 && px <= w + 4) {
        QPainterPath tri;
        tri.moveTo(px - 4, 0);
        tri.lineTo(px + 4, 0);
        tri.lineTo(px, 8);
        tri.closeSubpath();
        p.fillPath(tri, QColor(255, 255, 255, 230));
        vline(p, pixelLine(px), 8, h, QColor(255, 255, 255, 153));
    }
    p.setPen(QPen(QColor(0, 0, 0, 102), 1));
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    p.restore();
}

void TimelineView::paintTempoLane(QPainter& p) const
{
    // Label cell.
    const QRectF cell(0, kRulerHeight, kHeaderWidth, kTempoLaneHeight);
    p.fillRect(cell, ZelvarColors::bgSurface());
    p.fillRect(QRectF(0, cell.bottom() - 1, kHeaderWidth, 1), QColor(0, 0, 0, 77));
    p.setFont(ZelvarFonts::themed(8, QFont::Bold, 1));
    p.setPen(ZelvarColors::metalLight());
    p.drawText(cell.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TEMPO"));
    p.fillRect(QRectF(kHeaderWidth, kRulerHeight, 1, kTempoLaneHeight), QColor(0, 0, 0, 153));

    const QRectF r = tempoLaneRect();
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.topLeft());
    const qreal w = r.width(), H = kTempoLaneHeight;
    for (double g : {60.0, 120.0, 180.0, 240.0}) {
        const qreal y = laneYForBpm(g);
        if (!(y > 4 && y < H - 4)) continue;
        p.setPen(QPen(QColor(255, 255, 255, 8), 1));
        p.drawLine(QPointF(0, pixelLine(y)), QPointF(w, pixelLine(y)));
        p.setFont(ZelvarFonts::system(7));
        p.setPen(QColor(255, 255, 255, 40));
        p.drawText(QPointF(2, y - 1), QString::number(int(g)));
    }
    const auto& pts = snapshot().tempoPoints;
    if (!pts.empty()) {
        QPainterPath curve;
        curve.moveTo(0, laneYForBpm(pts.front().bpm));
        for (const TempoPoint& t : pts)
            curve.lineTo(axis_.xForSeconds(axis_.secondsForBeats(t.beat)), laneYForBpm(t.bpm));
        curve.lineTo(w, laneYForBpm(pts.back().bpm));
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.7), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        for (const TempoPoint& t : pts) {
            const bool sel = selectedTempoPoint_ && *selectedTempoPoint_ == t.id;
            const QPointF c(axis_.xForSeconds(axis_.secondsForBeats(t.beat)), laneYForBpm(t.bpm));
            const qreal rad = sel ? 5 : 3.5;
            p.setBrush(sel ? ZelvarColors::accentPrimary() : QColor(Qt::white));
            p.setPen(QPen(ZelvarColors::accentPrimary(), 1));
            p.drawEllipse(c, rad, rad);
            if (sel) {
                p.setFont(ZelvarFonts::system(8, QFont::Bold));
                p.setPen(ZelvarColors::chromeBright());
                p.drawText(QRectF(c.x() - 20, c.y() - 18, 40, 12), Qt::AlignCenter, QString::asprintf("%.0f", t.bpm));
            }
        }
    } else {
        p.setFont(ZelvarFonts::themed(8, QFont::Medium, 1));
        p.setPen(ZelvarColors::metalDark());
        p.drawText(QRectF(0, 0, w, H), Qt::AlignCenter, QStringLiteral("DOUBLE-CLICK TO ADD TEMPO CHANGE"));
    }
    p.fillRect(QRectF(0, H - 1, w, 1), QColor(0, 0, 0, 77));
    p.restore();
}

void TimelineView::paintHeaders(QPainter& p) const
{
    const QRectF col(0, mainTop(), kHeaderWidth, height() - mainTop());
    QLinearGradient g(0, 0, kHeaderWidth, 0);
    g.setColorAt(0, ZelvarColors::bgSecondary());
    g.setColorAt(1, ZelvarColors::bgPanel());
    const int n = int(tracks().size());
    const int first = std::max(0, int((scrollY_) / kLaneHeight));
    const int last = std::min(n - 1, int((scrollY_ + col.height()) / kLaneHeight));
    // The column's gradient shows only below the rows and through the translucent faces of the
    // selected and hovered rows; the other rows' faces are opaque.
    const qreal below = std::max(col.top(), rowTop(last + 1));
    if (below < col.bottom()) p.fillRect(QRectF(0, below, kHeaderWidth, col.bottom() - below), g);
    for (int i = first; i <= last; ++i) {
        if (i == selectedRow_ || (headerRect(i).contains(hover_) && drag_ == Drag::none) ||
            (drag_ == Drag::track && dragMoved_ && i == dragRow_))
            p.fillRect(headerRect(i), g);
        paintHeader(p, i);
    }

    // Add-track controls under the last row.
    const bool overAdd = addTrackRect().contains(hover_), overInst = addInstrumentRect().contains(hover_);
    for (int b = 0; b < 2; ++b) {
        const QRectF r = b == 0 ? addTrackRect() : addInstrumentRect();
        const bool hov = b == 0 ? overAdd : overInst;
        if (hov) p.fillRect(r, rgb(0.831, 0.627, 0.329, 0.08));
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), ZelvarColors::borderSubtle());
        p.setFont(ZelvarFonts::themed(9, QFont::DemiBold, hov ? 1.5 : 1));
        p.setPen(hov ? ZelvarColors::accentPrimary() : ZelvarColors::metalLight());
        p.drawText(r, Qt::AlignCenter, b == 0 ? QStringLiteral("+ ADD TRACK") : QStringLiteral("+ INSTRUMENT"));
    }
}

void TimelineView::paintHeader(QPainter& p, int row) const
{
    const ArrangementTrack& t = tracks()[row];
    const QRectF r = headerRect(row);
    const bool selected = row == selectedRow_;
    const bool hovered = r.contains(hover_) && drag_ == Drag::none;
    p.save();
    if (drag_ == Drag::track && dragMoved_ && row == dragRow_) p.setOpacity(0.4);
    // A header's face is everything it shows: name, number, instrument, buttons and fader.
    const qint64 flags = (selected ? 1 : 0) | (hovered ? 2 : 0) | (t.muted ? 4 : 0) | (t.soloed ? 8 : 0) |
                         (t.recordArmed ? 16 : 0) | (midiArmed_.contains(t.id) ? 32 : 0) |
                         qint64(t.instrument ? int(*t.instrument) + 1 : 0) << 8;
    qint32 volumeBits = 0;
    std::memcpy(&volumeBits, &t.volume, sizeof volumeBits);
    const FaceKey key{{FaceCache::themePart(), qint64(qHashBits(t.name.data(), t.name.size(), 7)), row, flags,
                       volumeBits, qint64('H')}};
    FaceCache::paint(p, r, key, [&](QPainter& fp, const QRectF& local) {
        fp.translate(local.topLeft() - r.topLeft());
        paintHeaderFace(fp, row, selected, hovered);
    });
    if (drag_ == Drag::track && dragMoved_ && row == trackDragCurrent_ && row != dragRow_)
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), ZelvarColors::accentPrimary());
    p.restore();
}

void TimelineView::paintHeaderFace(QPainter& p, int row, bool selected, bool hovered) const
{
    const ArrangementTrack& t = tracks()[row];
    const QRectF r = headerRect(row);
    const QColor accent = TrackInstrumentStyle::color(t.instrument);
    if (selected || hovered) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, withOpacity(accent, selected ? 0.06 : 0.03));
        if (selected) g.setColorAt(0.5, withOpacity(accent, 0.02));
        g.setColorAt(selected ? 1 : 0.6, QColor(0, 0, 0, 0));
        p.fillRect(r, g);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, ZelvarColors::bgSecondary());
        g.setColorAt(1, ZelvarColors::bgPanel());
        p.fillRect(r, g);
    }
    // Accent strip with the track number.
    const QRectF strip(r.left(), r.top(), 16, r.height());
    const qreal top = selected ? 0.9 : hovered ? 0.5 : 0.35, bottom = selected ? 0.6 : hovered ? 0.3 : 0.15;
    QLinearGradient sg(strip.topLeft(), strip.bottomLeft());
    sg.setColorAt(0, withOpacity(accent, top));
    sg.setColorAt(1, withOpacity(accent, bottom));
    p.fillRect(strip, sg);
    p.setFont(fonts_.number);
    p.setPen(selected ? QColor(Qt::white) : withOpacity(ZelvarColors::textPrimary(), 0.8));
    p.drawText(strip, Qt::AlignCenter, QString::number(row + 1));

    // Name row: name, badge, toggles.
    const qreal togglesLeft = toggleRect(row, 0).left();
    qreal nameRight = togglesLeft - 3;
    if (t.instrument && *t.instrument != ForthInstrument::none) {
        const QString label = TrackInstrumentStyle::label(*t.instrument);
        p.setFont(fonts_.badge);
        const QRectF br = instrumentBadgeRect(row);
        QPainterPath bp;
        bp.addRoundedRect(br, 2, 2);
        p.fillPath(bp, withOpacity(accent, 0.08));
        p.setPen(withOpacity(accent, 0.8));
        p.drawText(br, Qt::AlignCenter, label);
        nameRight = br.left() - 2;
    }
    p.setFont(fonts_.trackName);
    p.setPen(selected ? ZelvarColors::textBright() : hovered ? ZelvarColors::textPrimary() : ZelvarColors::metalHighlight());
    const QRectF nr(r.left() + 16 + 5, r.top() + 4, nameRight - (r.left() + 21), 18);
    p.drawText(nr, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(QString::fromStdString(t.name), Qt::ElideRight, int(nr.width())));
    const QFont& tf = fonts_.toggle;
    smallButton(p, toggleRect(row, 0), "M", tf, midiArmed_.contains(t.id), ZelvarColors::midiGreen(), Qt::black);
    smallButton(p, toggleRect(row, 1), "S", tf, t.soloed, ZelvarColors::soloActive(), Qt::black);
    smallButton(p, toggleRect(row, 2), "R", tf, t.recordArmed, ZelvarColors::recordRed(), Qt::white);

    // Fader row: mute, fader, readout.
    const QRectF mr = muteRect(row);
    SymbolImage::paint(p, QRectF(mr.left(), mr.center().y() - 5, 10, 10),
                       t.muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"),
                       t.muted ? ZelvarColors::muteActive() : ZelvarColors::textDisabled());
    const QRectF f = faderRect(row);
    QPainterPath groove;
    groove.addRoundedRect(f, 2, 2);
    p.fillPath(groove, ZelvarColors::bgInset());
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.5));
    p.drawPath(groove);
    const qreal F = f.width() * std::clamp(double(t.volume), 0.0, 1.0);
    if (F > 1) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(f.left(), f.top(), F, f.height()), 2, 2);
        if (t.muted) {
            p.fillPath(fill, ZelvarColors::metalDark());
        } else {
            QLinearGradient fg(f.topLeft(), QPointF(f.left() + F, f.top()));
            fg.setColorAt(0, withOpacity(accent, 0.35));
            fg.setColorAt(1, withOpacity(accent, 0.55));
            p.fillPath(fill, fg);
        }
    }
    const qreal H = f.height();
    const qreal cx = f.left() + std::max(H / 2, std::min(F, f.width() - H / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(t.muted ? ZelvarColors::metalMid() : accent);
    p.drawEllipse(QPointF(cx, f.center().y()), H / 2, H / 2);
    p.setFont(fonts_.readout);
    p.setPen(t.muted ? withOpacity(ZelvarColors::muteActive(), 0.6) : ZelvarColors::textSecondary());
    p.drawText(QRectF(f.right() + 3, f.top() - 4, 34, 16), Qt::AlignVCenter | Qt::AlignRight,
               TrackInstrumentStyle::volumeString(t.volume));

    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), ZelvarColors::borderSubtle());
}

void TimelineView::paintLanes(QPainter& p) const
{
    const int n = int(tracks().size());
    const qreal laneW = width() - kLaneLeft;
    const int first = std::max(0, int(scrollY_ / kLaneHeight));
    const int last = std::min(n - 1, int((scrollY_ + height() - mainTop()) / kLaneHeight));
    if (first > last) return;
    // An empty lane (background, grid, bottom line) looks the same on every row of its parity, so
    // it is painted once per parity and zoom and drawn as an opaque image: tall translucent
    // fills per grid line cost far more than the blit.
    const std::vector<TimelineAxis::Tick> ticks = axis_.ticks(laneW);
    qint64 tickHash = 0;
    for (const TimelineAxis::Tick& k : ticks)
        tickHash = qint64(qHashMulti(size_t(tickHash), qint64(std::lround(k.x * 64)), k.isBar));
    const QRectF exposed = p.clipBoundingRect();
    const auto paintEmptyLane = [&ticks](QPainter& fp, const QRectF& r, bool even) {
        fp.fillRect(r, ZelvarColors::bgPrimary());
        fp.fillRect(r, laneGround(even));
        for (const TimelineAxis::Tick& k : ticks)
            fp.fillRect(QRectF(r.left() + std::round(k.x), r.top(), 1, r.height()), gridLine(k.isBar));
        fp.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), rgb(0.627, 0.647, 0.863, 0.04));
    };
    std::vector<std::pair<qreal, qreal>> covered;
    for (int i = first; i <= last; ++i) {
        const bool even = i % 2 == 0;
        const QRectF lane = laneRect(i);
        const FaceKey key{{FaceCache::themePart(), tickHash, even, qint64('L')}};
        const auto laneFace = [&](const QRectF& part) {
            p.save();
            p.setClipRect(part, Qt::IntersectClip);
            FaceCache::paint(p, lane, key, [&](QPainter& fp, const QRectF& r) { paintEmptyLane(fp, r, even); });
            p.restore();
        };
        // Resting clips cover their part of the lane with opaque faces: the lane is drawn only
        // around them (every pixel drawn twice costs as much as the whole view once).
        covered.clear();
        if (!tracks()[i].muted)
            for (int c = 0; c < int(tracks()[i].clips.size()); ++c) {
                if (!clipRestsOpaque(i, c)) continue;
                const QRectF cr = clipRect(i, c);
                const qreal a = std::ceil(std::max(cr.left(), lane.left())), b = std::floor(std::min(cr.right(), lane.right()));
                if (b > a) covered.emplace_back(a, b);
            }
        if (covered.empty()) {
            laneFace(lane);
            continue;
        }
        std::sort(covered.begin(), covered.end());
        const QRectF band = clipRect(i, 0);
        laneFace(QRectF(lane.left(), lane.top(), lane.width(), band.top() - lane.top()));
        laneFace(QRectF(lane.left(), band.bottom(), lane.width(), lane.bottom() - band.bottom()));
        qreal x = lane.left();
        for (const auto& [a, b] : covered) {
            if (a > x) laneFace(QRectF(x, band.top(), a - x, band.height()));
            x = std::max(x, b);
        }
        if (x < lane.right()) laneFace(QRectF(x, band.top(), lane.right() - x, band.height()));
    }
    const QFont hintFont = ZelvarFonts::themed(10, QFont::Medium, 1.5);
    for (int i = first; i <= last; ++i) {
        const ArrangementTrack& t = tracks()[i];
        const QRectF lane = laneRect(i);
        if (!exposed.isEmpty() && !exposed.intersects(lane)) continue;
        p.save();
        p.setClipRect(lane, Qt::IntersectClip);
        if (t.muted) p.setOpacity(0.4);
        // Only clips that reach into the exposed part of the lane are drawn.
        const qreal left = exposed.isEmpty() ? kLaneLeft : std::max<qreal>(kLaneLeft, exposed.left());
        const qreal right = exposed.isEmpty() ? width() : std::min<qreal>(width(), exposed.right());
        for (int c = 0; c < int(t.clips.size()); ++c) {
            const QRectF cr = clipRect(i, c);
            if (cr.right() + 3 < left || cr.left() - 3 > right) continue;
            paintClip(p, i, c, t.muted ? nullptr : &ticks);
        }
        const auto midi = snapshot().midiClips.find(t.id);
        const bool hasMidi = t.instrument && midi != snapshot().midiClips.end() && !midi->second.empty();
        if (t.instrument && hasMidi)
            for (const MIDIClip& m : midi->second) paintMidiClip(p, i, m);
        if (t.clips.empty() && !hasMidi) {
            p.setFont(hintFont);
            p.setPen(ZelvarColors::metalDark());
            p.drawText(lane, Qt::AlignCenter,
                       t.instrument ? QStringLiteral("DOUBLE-CLICK TO ADD MIDI CLIP") : QStringLiteral("DROP AUDIO HERE"));
        }
        p.setOpacity(1);
        if (t.muted) {
            p.fillRect(lane, withOpacity(ZelvarColors::bgPrimary(), 0.65));
            p.fillRect(QRectF(lane.left(), lane.bottom() - 1, lane.width(), 1), rgb(0.627, 0.647, 0.863, 0.04));
        }
        p.restore();
    }
    const qreal fillerTop = rowTop(n);
    if (fillerTop < height())
        p.fillRect(QRectF(kLaneLeft, fillerTop, laneW, 1), rgb(0.627, 0.647, 0.863, 0.04));
}

void TimelineView::paintClip(QPainter& p, int row, int index, const std::vector<TimelineAxis::Tick>* grid) const
{
    const ArrangementClip& clip = tracks()[row].clips[index];
    const bool selected = selectedClips_.contains({row, index});
    const bool hovered = hoveredClip_ && *hoveredClip_ == std::pair{row, index};
    QRectF r = clipRect(row, index);
    if (hovered) r.translate(0, -0.5);
    const ClipPeaks::File* peaks = peaks_.file(clip.file);
    // A resting clip is an opaque face over its lane's ground, which blits several times faster
    // than a translucent one; the faint grid is then laid over it.
    const bool resting = grid && clipRestsOpaque(row, index);
    const bool even = row % 2 == 0;
    const auto paint = [&](QPainter& fp, const QRectF& local) {
        if (resting) {
            fp.fillRect(local, ZelvarColors::bgPrimary());
            fp.fillRect(local, laneGround(even));
        }
        paintClipFace(fp, local, clip, selected, hovered, peaks);
    };
    // Only a selected clip's outline reaches beyond it.
    const QMarginsF bleed = selected ? QMarginsF(3, 3, 3, 3) : QMarginsF();
    if (r.width() > 2048) {
        // Too wide to keep as an image: painted in place (its visible part only).
        p.save();
        paint(p, r);
        p.restore();
    } else {
        // A face depends on its file (name, colour, peaks), the part of the file it shows, its
        // state, its ground and its size.
        const FaceKey key{{FaceCache::themePart(), qint64(qHashBits(clip.file.data(), clip.file.size(), 7)),
                           peaks ? qint64(clip.offset) : -1, peaks ? qint64(clip.lengthSamples()) : -1,
                           (selected ? 1 : 0) | (hovered ? 2 : 0) | (resting ? (even ? 4 : 8) : 0) |
                               (fileMissing(clip.file) ? 16 : 0),
                           qint64('C')}};
        FaceCache::paint(p, r, key, paint, bleed);
    }
    if (resting)
        for (const TimelineAxis::Tick& k : *grid) {
            const qreal x = kLaneLeft + std::round(k.x);
            if (x < r.left() || x >= r.right()) continue;
            p.fillRect(QRectF(x, r.top(), 1, r.height()), gridLine(k.isBar));
        }
}

bool TimelineView::clipRestsOpaque(int row, int index) const
{
    return !selectedClips_.contains({row, index}) && !(hoveredClip_ && *hoveredClip_ == std::pair{row, index});
}

namespace {

// Bars of the clip's part of the file, one per two points, coloured by loudness (neutral grey
// towards amber), over faint filled envelopes, with a centre line.
void paintPeaks(QPainter& p, const QRectF& r, const QColor& c, const std::vector<std::pair<float, float>>& bins)
{
    const int n = int(bins.size());
    const qreal mid = r.center().y(), half = r.height() / 2, bw = r.width() / n, lw = std::max<qreal>(bw - 0.5, 1);
    const qreal left = std::max(r.left(), p.clipBoundingRect().isEmpty() ? r.left() : p.clipBoundingRect().left());
    const qreal right = std::min(r.right(), p.clipBoundingRect().isEmpty() ? r.right() : p.clipBoundingRect().right());
    const auto y = [&](float v) { return mid - 0.9 * half * qreal(v); };
    for (int i = 0; i < n; ++i) {
        const qreal x = r.left() + bw * i + bw / 2;
        if (x > r.right()) break;
        if (x + lw < left || x - lw > right) continue;
        const auto [lo, hi] = bins[size_t(i)];
        const qreal top = y(hi), bottom = y(lo);
        if (bottom - top < 0.5) continue;
        const qreal amp = std::min<qreal>(1, 1.5 * std::max(std::abs(lo), std::abs(hi)));
        QColor bar;
        if (amp < 0.3) {
            bar = withOpacity(c, 1.5 * amp + 0.3);
        } else {
            const qreal t = (amp - 0.3) / 0.7;
            bar = QColor::fromRgbF(float((0.72 + 0.23 * amp) * t + 0.5 * (1 - t)), float((0.45 + 0.3 * amp) * t + 0.5 * (1 - t)),
                                   float((0.2 + 0.2 * amp) * t + 0.4 * (1 - t)), float(0.5 + 0.5 * amp));
        }
        p.setPen(QPen(bar, lw, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    if (n >= 3) {
        for (int side = 0; side < 2; ++side) {
            QPainterPath env;
            env.moveTo(r.left(), mid);
            for (int i = 0; i < n; ++i)
                env.lineTo(r.left() + bw * i + bw / 2, y(side == 0 ? bins[size_t(i)].second : bins[size_t(i)].first));
            env.lineTo(r.left() + bw * (n - 1) + bw / 2, mid);
            env.closeSubpath();
            p.fillPath(env, withOpacity(c, 0.08));
        }
    }
    p.setPen(QPen(withOpacity(c, 0.2), 0.5));
    p.drawLine(QPointF(r.left(), mid), QPointF(r.right(), mid));
}

// The clip's look while its file has no peaks: bars from a generator seeded by the clip, the
// same on every repaint.
void paintPlaceholder(QPainter& p, const QRectF& r, const QColor& c, uint64_t seed)
{
    const int bars = std::max(1, int(r.width() * 0.5));
    uint64_t s = seed + 0x9E3779B9ull;
    const qreal h = r.height();
    for (int i = 0; i < bars; ++i) {
        const qreal x = 2.0 * i + 0.5;
        if (x > r.width()) break;
        s = s * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
        const qreal a = qreal(s % 1000) / 1000 * 0.7 + 0.15, half = a * h * 0.8 * 0.5;
        p.setPen(QPen(withOpacity(c, std::min<qreal>(a * 1.5, 1) * 0.4 + 0.4), 1));
        p.drawLine(QPointF(r.left() + x, r.top() + h / 2 - half), QPointF(r.left() + x, r.top() + h / 2 + half));
    }
    p.setPen(QPen(withOpacity(c, 0.15), 0.5));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

} // namespace

void TimelineView::paintClipFace(QPainter& p, const QRectF& r, const ArrangementClip& clip, bool selected,
                                 bool hovered, const ClipPeaks::File* peaks) const
{
    const QColor c = TrackInstrumentStyle::clipColor(clip.colorIndex());
    QPainterPath shape;
    shape.addRoundedRect(r, 4, 4);
    if (selected) {
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.25), 4));
        p.drawPath(shape);
    }
    QLinearGradient bg(r.topLeft(), r.topRight());
    const qreal stops[5] = {0.06, 0.15, 0.12, 0.15, 0.06};
    for (int k = 0; k < 5; ++k) bg.setColorAt(k / 4.0, withOpacity(c, stops[k] + (hovered ? 0.04 : 0)));
    p.fillPath(shape, bg);
    p.save();
    // A rectangular clip is far cheaper than the rounded shape; the border hides the corners.
    p.setClipRect(r, Qt::IntersectClip);
    // Header with the name.
    const QRectF head(r.left(), r.top(), r.width(), 18);
    QLinearGradient hg(head.topLeft(), head.bottomLeft());
    hg.setColorAt(0, withOpacity(c, 0.35));
    hg.setColorAt(1, withOpacity(c, 0.2));
    p.fillRect(head, hg);
    const bool missing = fileMissing(clip.file);
    if (r.width() > 12) {
        p.setFont(fonts_.clipName);
        const QFontMetrics fm = p.fontMetrics();
        // A clip whose file is gone says so at the head's right end; the name takes what is left.
        const QString tag = QObject::tr("MISSING");
        const qreal tagW = missing ? fm.horizontalAdvance(tag) + 8 : 0;
        if (missing && head.width() > tagW + 16) {
            p.setPen(ZelvarColors::tagWarning());
            p.drawText(head.adjusted(0, 0, -5, 0), Qt::AlignVCenter | Qt::AlignRight, tag);
        }
        p.setPen(QColor(255, 255, 255, 217));
        p.drawText(head.adjusted(6, 0, -2 - tagW, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(QString::fromStdString(clip.name()).toUpper(), Qt::ElideRight,
                                 int(std::max<qreal>(0, head.width() - 8 - tagW))));
    }
    // The part of the file the clip plays (a split's halves show their own parts).
    const QRectF waveRect(r.left(), head.bottom(), r.width(), r.bottom() - head.bottom());
    thread_local std::vector<std::pair<float, float>> bins;
    if (peaks)
        ClipPeaks::bins(*peaks, double(clip.offset), double(clip.offset + clip.lengthSamples()),
                        std::max(1, int(waveRect.width() * 0.5)), bins);
    if (peaks && !bins.empty())
        paintPeaks(p, waveRect, c, bins);
    else
        paintPlaceholder(p, waveRect, c, qHashBits(clip.file.data(), clip.file.size(), 11) ^ clip.offset);
    p.restore();
    p.setPen(QPen(selected ? ZelvarColors::accentPrimary() : c, selected ? 1.5 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void TimelineView::paintMidiClip(QPainter& p, int row, const MIDIClip& clip) const
{
    const QRectF r = midiClipRect(row, clip);
    if (r.right() < kLaneLeft || r.left() > width()) return;
    QPainterPath shape;
    shape.addRoundedRect(r, 4, 4);
    p.fillPath(shape, withOpacity(kMidiBlue, 0.15));
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 14), withOpacity(kMidiBlue, 0.35));
    p.setFont(fonts_.midiName);
    p.setPen(QColor(255, 255, 255, 217));
    p.drawText(QRectF(r.left() + 5, r.top(), r.width() - 6, 14), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(clip.name));
    // Note thumbnails: note times are samples from the clip's start.
    if (!clip.notes.empty()) {
        int lo = 127, hi = 0;
        for (const MidiNoteData& n : clip.notes) {
            lo = std::min<int>(lo, n.note);
            hi = std::max<int>(hi, n.note);
        }
        const qreal top = r.top() + 16, h = r.bottom() - 2 - top;
        const int span = std::max(hi - lo, 12);
        const qreal noteH = std::max<qreal>(1.5, h / (span + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(kMidiBlue.lighter(150), 0.9));
        for (const MidiNoteData& n : clip.notes) {
            const qreal x = r.left() + TimelineAxis::secondsForSamples(n.startSample) * axis_.zoom;
            const qreal w = std::max<qreal>(1.5, TimelineAxis::secondsForSamples(n.durationSamples) * axis_.zoom);
            const qreal y = top + (span - (n.note - lo)) * (h - noteH) / span;
            p.drawRect(QRectF(x, y, w, noteH));
        }
    }
    p.restore();
    p.setPen(QPen(kMidiBlue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void TimelineView::paintPlayhead(QPainter& p) const
{
    // The line sits on a whole pixel so its strip can come from the cache while it moves.
    const qreal x = std::round(kLaneLeft + axis_.xForSamples(snapshot().positionSamples));
    if (x - kLaneLeft < -10) return;
    const qreal top = mainTop(), H = height() - top;
    p.save();
    p.setClipRect(QRectF(kLaneLeft, top, width() - kLaneLeft, H), Qt::IntersectClip);
    FaceCache::paint(p, QRectF(x - 4, top, 8, H), FaceKey{{qint64('P')}}, [](QPainter& fp, const QRectF& r) {
        const qreal c = 4, h = r.height();
        fp.fillRect(QRectF(c - 1.5, 0, 1, h), QColor(0, 0, 0, 77));
        fp.fillRect(QRectF(c + 0.5, 0, 1, h), QColor(0, 0, 0, 77));
        fp.fillRect(QRectF(c - 3, 0, 6, h), QColor(255, 255, 255, 10));
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(255, 255, 255, 242));
        g.setColorAt(1, QColor(255, 255, 255, 179));
        fp.fillRect(QRectF(c - 0.75, 0, 1.5, h), g);
        QPainterPath head;
        head.moveTo(c - 3.5, 0);
        head.lineTo(c + 3.5, 0);
        head.lineTo(c, 7);
        head.closeSubpath();
        fp.fillPath(head, QColor(255, 255, 255, 230));
    });
    p.restore();
}

void TimelineView::paintZoomControls(QPainter& p) const
{
    const QRectF in = zoomInRect(), out = zoomOutRect();
    const QRectF box = out.united(in).adjusted(-8, -4, 8, 4);
    QPainterPath bp;
    bp.addRoundedRect(box, 6, 6);
    p.fillPath(bp, withOpacity(ZelvarColors::bgElevated(), 0.85));
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.drawPath(bp);
    const QFont bf = ZelvarFonts::themed(13, QFont::Bold);
    for (int k = 0; k < 2; ++k) {
        const QRectF r = k == 0 ? out : in;
        const bool hov = hoverZoom_ == (k == 0 ? -1 : 1);
        QPainterPath path;
        path.addRoundedRect(r, 3, 3);
        if (hov) {
            p.fillPath(path, ZelvarColors::metalDark());
        } else {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, ZelvarColors::bgSurface());
            g.setColorAt(1, ZelvarColors::bgInset());
            p.fillPath(path, g);
        }
        p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
        p.drawPath(path);
        p.setFont(bf);
        p.setPen(hov ? ZelvarColors::accentWarm() : ZelvarColors::metalLight());
        p.drawText(r, Qt::AlignCenter, k == 0 ? QStringLiteral("-") : QStringLiteral("+"));
    }
    p.setFont(ZelvarFonts::themed(9, QFont::Medium));
    p.setPen(ZelvarColors::metalLight());
    p.drawText(QRectF(out.right() + 4, out.top(), 50, out.height()), Qt::AlignCenter,
               QString::number(int64_t(axis_.zoom)) + "px/s");
}

} // namespace zv
