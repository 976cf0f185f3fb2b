#include "views/arrangement/MarkersView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QColor toQColor(const Color& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity)); }

qreal textWidth(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

void outlinedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& line)
{
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace

MarkersView::MarkersView(EngineState& s, QWidget* parent) : StateView(s, parent)
{
    markerName_ = new QLineEdit(this);
    markerName_->setPlaceholderText(QStringLiteral("Marker name..."));
    regionName_ = new QLineEdit(this);
    regionName_->setPlaceholderText(QStringLiteral("Region name..."));
    regionName_->hide();
    // Return in a name field adds nothing.
    styleFields();
    updateHeight();
}

QString MarkersView::formatSamples(int64_t samples)
{
    const uint64_t magnitude = samples < 0 ? uint64_t(0) - uint64_t(samples) : uint64_t(samples);
    // Whole numbers throughout: 48 samples are exactly one millisecond, never 0.999 of one.
    const uint64_t s = magnitude / 48000;
    const uint64_t ms = (magnitude % 48000) * 1000 / 48000;
    // A position before the start keeps its sign.
    return QString::asprintf("%s%lld:%02lld.%03lld", samples < 0 ? "-" : "", (long long)(s / 60), (long long)(s % 60),
                             (long long)ms);
}

QSize MarkersView::sizeHint() const { return QSize(280, minimumHeight()); }

qreal MarkersView::listTop() const
{
    return kTabHeight + 1 + kAddRowHeight + (tab_ == MarkerTab::markers ? kNavRowHeight : 0) + 1;
}

size_t MarkersView::rowCount() const
{
    return tab_ == MarkerTab::markers ? snapshot().markers.size() : snapshot().regions.size();
}

void MarkersView::updateHeight()
{
    const size_t n = rowCount();
    const qreal list = n == 0 ? 90 : 4 + n * (kRowHeight + 2) + 4;
    setMinimumHeight(int(std::ceil(listTop() + list)));
}

QRectF MarkersView::tabRect(MarkerTab t) const
{
    const qreal w = width() / 2.0;
    return QRectF(t == MarkerTab::markers ? 0 : w, 0, w, kTabHeight);
}

QRectF MarkersView::addRect() const
{
    const qreal w = textWidth(ZelvarFonts::themed(10, QFont::Bold), QStringLiteral("ADD")) + 24;
    return QRectF(width() - 12 - w, kTabHeight + 1 + 8, w, kAddRowHeight - 16);
}

QRectF MarkersView::prevRect() const
{
    const qreal w = 8 * 1.15 + 4 + textWidth(ZelvarFonts::themed(9, QFont::Bold), QStringLiteral("PREV")) + 20;
    return QRectF(12, kTabHeight + 1 + kAddRowHeight, w, kNavRowHeight - 8);
}

QRectF MarkersView::nextRect() const
{
    const qreal w = 8 * 1.15 + 4 + textWidth(ZelvarFonts::themed(9, QFont::Bold), QStringLiteral("NEXT")) + 20;
    return QRectF(prevRect().right() + 8, prevRect().top(), w, prevRect().height());
}

QRectF MarkersView::rowRect(size_t i) const
{
    return QRectF(4, listTop() + 4 + i * (kRowHeight + 2), width() - 8, kRowHeight);
}

QRectF MarkersView::deleteRect(size_t i) const
{
    const QRectF row = rowRect(i);
    return QRectF(row.right() - 12 - 20, row.center().y() - 10, 20, 20);
}

QRectF MarkersView::goRect(size_t i) const
{
    const QRectF del = deleteRect(i);
    const qreal w = textWidth(ZelvarFonts::themed(9, QFont::Bold), QStringLiteral("GO")) + 16;
    const qreal h = QFontMetricsF(ZelvarFonts::themed(9, QFont::Bold)).height() + 8;
    return QRectF(del.left() - 8 - w, rowRect(i).center().y() - h / 2, w, h);
}

void MarkersView::addMarker()
{
    // Spaces count as a name; an empty field gives M<count + 1>.
    const QString typed = markerName_->text();
    const std::string name = typed.isEmpty() ? "M" + std::to_string(state_.timelineMarkers.get().size() + 1)
                                             : typed.toStdString();
    state_.addMarkerAtPlayhead(name, std::nullopt);
    markerName_->clear();
}

void MarkersView::addRegion()
{
    const QString typed = regionName_->text();
    const std::string name = typed.isEmpty() ? "Region " + std::to_string(state_.timelineRegions.get().size() + 1)
                                             : typed.toStdString();
    // A playhead beyond the signed range stays at its end; so does the region's end.
    const uint64_t playhead = state_.positionSamples.get();
    const int64_t start = playhead > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(playhead);
    const int64_t end = start > INT64_MAX - kRegionLength ? INT64_MAX : start + kRegionLength;
    state_.addRegion(name, start, end, std::nullopt);
    regionName_->clear();
}

void MarkersView::selectTab(MarkerTab t)
{
    tab_ = t;
    markerName_->setVisible(t == MarkerTab::markers);
    regionName_->setVisible(t == MarkerTab::regions);
    updateHeight();
    update();
}

MarkersSnapshot MarkersView::read(const EngineState& s) const
{
    return {s.timelineMarkers.get(), s.timelineRegions.get()};
}

void MarkersView::apply(const MarkersSnapshot&, const MarkersSnapshot&)
{
    updateHeight();
    update();
}

void MarkersView::resizeEvent(QResizeEvent*) { layoutChildren(); }

void MarkersView::layoutChildren()
{
    const QRectF field(12, kTabHeight + 1 + 8, addRect().left() - 8 - 12, kAddRowHeight - 16);
    markerName_->setGeometry(field.adjusted(8, 2, -8, -2).toRect());
    regionName_->setGeometry(field.adjusted(8, 2, -8, -2).toRect());
}

void MarkersView::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) styleFields();
}

void MarkersView::styleFields()
{
    for (QLineEdit* f : {markerName_, regionName_}) {
        f->setFrame(false);
        f->setFont(ZelvarFonts::themed(11, QFont::Medium));
        QPalette pal = f->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, ZelvarColors::lcdText());
        pal.setColor(QPalette::PlaceholderText, ZelvarColors::lcdDim());
        f->setPalette(pal);
    }
}

void MarkersView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    for (const MarkerTab t : {MarkerTab::markers, MarkerTab::regions})
        if (tabRect(t).contains(pos)) return selectTab(t);
    if (addRect().contains(pos)) return tab_ == MarkerTab::markers ? addMarker() : addRegion();
    if (tab_ == MarkerTab::markers) {
        if (prevRect().contains(pos)) return state_.jumpToPreviousMarker();
        if (nextRect().contains(pos)) return state_.jumpToNextMarker();
    }
    const MarkersSnapshot& now = snapshot();
    for (size_t i = 0; i < rowCount(); ++i) {
        if (goRect(i).contains(pos)) {
            if (tab_ == MarkerTab::markers) return state_.jumpToMarker(now.markers[i]);
            const int64_t start = now.regions[i].startSample;
            return state_.seek(start < 0 ? 0 : uint64_t(start));
        }
        if (deleteRect(i).contains(pos)) {
            if (tab_ == MarkerTab::markers) return state_.removeMarker(now.markers[i].id);
            return state_.removeRegion(now.regions[i].id);
        }
    }
}

void MarkersView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPanel());
    // Tab strip and rule.
    const QFont tabFont = ZelvarFonts::themed(9, QFont::Bold, 1.5);
    p.setFont(tabFont);
    for (const MarkerTab t : {MarkerTab::markers, MarkerTab::regions}) {
        const bool on = t == tab_;
        if (on) p.fillRect(tabRect(t), ZelvarColors::bgElevated());
        p.setPen(on ? ZelvarColors::accentPrimary() : withOpacity(ZelvarColors::metalLight(), 0.6));
        p.drawText(tabRect(t), Qt::AlignCenter, t == MarkerTab::markers ? QStringLiteral("MARKERS") : QStringLiteral("REGIONS"));
    }
    p.fillRect(QRectF(0, kTabHeight, width(), 1), ZelvarColors::metalDark());

    // Add row: the field's well and the ADD button.
    const QRectF well(12, kTabHeight + 1 + 8, addRect().left() - 8 - 12, kAddRowHeight - 16);
    outlinedBox(p, well, 4, ZelvarColors::lcdBg(), ZelvarColors::lcdBorder());
    outlinedBox(p, addRect(), 4, ZelvarColors::bgElevated(), withOpacity(ZelvarColors::playGreen(), 0.3));
    p.setFont(ZelvarFonts::themed(10, QFont::Bold));
    p.setPen(ZelvarColors::playGreen());
    p.drawText(addRect(), Qt::AlignCenter, QStringLiteral("ADD"));

    const MarkersSnapshot& now = snapshot();
    if (tab_ == MarkerTab::markers) {
        const QFont navFont = ZelvarFonts::themed(9, QFont::Bold);
        const auto nav = [&](const QRectF& r, const QString& icon, const QString& label) {
            outlinedBox(p, r, 4, ZelvarColors::bgElevated(), ZelvarColors::metalDark());
            const qreal side = SymbolImage::sideFor(8);
            SymbolImage::paint(p, QRectF(r.left() + 10, r.center().y() - side / 2, side, side), icon,
                               ZelvarColors::metalLight(), QFont::Bold);
            p.setFont(navFont);
            p.setPen(ZelvarColors::metalLight());
            p.drawText(QRectF(r.left() + 10 + side + 4, r.top(), r.width(), r.height()), Qt::AlignVCenter, label);
        };
        nav(prevRect(), QStringLiteral("chevron.left"), QStringLiteral("PREV"));
        nav(nextRect(), QStringLiteral("chevron.right"), QStringLiteral("NEXT"));
        p.setFont(ZelvarFonts::themed(9, QFont::Medium));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(QRectF(nextRect().right(), prevRect().top(), width() - 12 - nextRect().right(), prevRect().height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(now.markers.size()) + QStringLiteral(" markers"));
    }
    p.fillRect(QRectF(0, listTop() - 1, width(), 1), ZelvarColors::metalDark());

    const size_t n = rowCount();
    if (n == 0) {
        const bool markers = tab_ == MarkerTab::markers;
        const QRectF body(0, listTop(), width(), height() - listTop());
        p.setFont(ZelvarFonts::themed(11, QFont::Medium));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(body.adjusted(0, 0, 0, -14), Qt::AlignCenter, markers ? QStringLiteral("No markers") : QStringLiteral("No regions"));
        p.setFont(ZelvarFonts::system(9));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(body.adjusted(8, 22, -8, 0), Qt::AlignCenter | Qt::TextWordWrap,
                   markers ? QStringLiteral("Add a marker at the current playhead position")
                           : QStringLiteral("Add a region starting at the current playhead"));
        return;
    }
    const QRectF exposed = event->rect();
    for (size_t i = 0; i < n; ++i) {
        const QRectF row = rowRect(i);
        if (!row.intersects(exposed)) continue; // rows off screen are not drawn
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::bgSurface());
        p.drawRoundedRect(row, 4, 4);
        qreal x = row.left() + 12;
        QString name, time;
        if (tab_ == MarkerTab::markers) {
            const TimelineMarker& m = now.markers[i];
            p.setBrush(toQColor(m.color()));
            p.drawEllipse(QRectF(x, row.center().y() - 4, 8, 8));
            x += 8 + 8;
            name = QString::fromStdString(m.name);
            time = formatSamples(m.samplePosition);
        } else {
            const TimelineRegion& r = now.regions[i];
            p.setBrush(toQColor(r.color()));
            p.drawRoundedRect(QRectF(x, row.center().y() - 14, 4, 28), 2, 2);
            x += 4 + 8;
            name = QString::fromStdString(r.name);
            time = formatSamples(r.startSample);
        }
        const QRectF textBox(x, row.top() + 6, goRect(i).left() - 8 - x, row.height() - 12);
        p.setFont(ZelvarFonts::themed(11, QFont::DemiBold));
        p.setPen(ZelvarColors::metalLight());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(p.font()).elidedText(name, Qt::ElideRight, textBox.width()));
        const QFont timeFont = ZelvarFonts::themed(tab_ == MarkerTab::markers ? 9 : 8);
        p.setFont(timeFont);
        p.setPen(ZelvarColors::lcdDim());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, time);
        if (tab_ == MarkerTab::regions) {
            // Start, a dash and the end, 4 apart.
            const qreal dashX = textBox.left() + textWidth(timeFont, time) + 4;
            const QFont dashFont = ZelvarFonts::system(8);
            p.setFont(dashFont);
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(dashX, textBox.top(), textBox.width(), textBox.height()), Qt::AlignLeft | Qt::AlignBottom,
                       QStringLiteral("-"));
            p.setFont(timeFont);
            p.setPen(ZelvarColors::lcdDim());
            p.drawText(QRectF(dashX + textWidth(dashFont, QStringLiteral("-")) + 4, textBox.top(), textBox.width(),
                              textBox.height()),
                       Qt::AlignLeft | Qt::AlignBottom, formatSamples(now.regions[i].endSample));
        }
        outlinedBox(p, goRect(i), 3, ZelvarColors::bgElevated(), withOpacity(ZelvarColors::accentPrimary(), 0.3));
        p.setFont(ZelvarFonts::themed(9, QFont::Bold));
        p.setPen(ZelvarColors::accentPrimary());
        p.drawText(goRect(i), Qt::AlignCenter, QStringLiteral("GO"));
        SymbolImage::paint(p, deleteRect(i).adjusted(5.5, 5.5, -5.5, -5.5), QStringLiteral("xmark"),
                           withOpacity(ZelvarColors::recordRed(), 0.6), QFont::Bold);
    }
}

} // namespace zv
