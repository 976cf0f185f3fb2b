#include "views/pianoroll/MarkersView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

#include "state/EngineState.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kTabH = 30, kPad = 8, kFieldH = 24, kNavH = 24, kRowH = 30, kRowGap = 2;

QColor hexColor(const Color& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)); }

} // namespace

QString MarkersView::formatSamples(int64_t samples)
{
    // The magnitude in unsigned arithmetic, so the most negative count has one too.
    const uint64_t magnitude = samples < 0 ? uint64_t(0) - uint64_t(samples) : uint64_t(samples);
    const double s = double(magnitude) / 48000.0;
    const long long whole = (long long)s;
    const long long ms = (long long)((s - double(whole)) * 1000.0);
    return QString::asprintf("%s%lld:%02lld.%03lld", samples < 0 ? "-" : "", whole / 60, whole % 60, ms);
}

MarkersView::MarkersView(EngineState& state, QWidget* parent) : StateView(state, parent), name_(new QLineEdit(this))
{
    name_->setFont(ZelvarFonts::themed(10));
    name_->setPlaceholderText("Marker name");
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) {
        (selectedTab_ == MarkerTab::markers ? newMarkerName_ : newRegionName_) = t;
    });
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        if (selectedTab_ == MarkerTab::markers) addMarker();
        else addRegion();
    });
    setMinimumSize(240, 200);
}

MarkersSnapshot MarkersView::read(const EngineState& s) const { return {s.timelineMarkers.get(), s.timelineRegions.get()}; }

void MarkersView::setSelectedTab(MarkerTab t)
{
    selectedTab_ = t;
    scroll_ = 0;
    const QSignalBlocker block(name_);
    name_->setText(t == MarkerTab::markers ? newMarkerName_ : newRegionName_);
    name_->setPlaceholderText(t == MarkerTab::markers ? "Marker name" : "Region name");
    layoutField();
    update();
}

void MarkersView::addMarker()
{
    auto& s = engineState();
    const std::string name = !newMarkerName_.isEmpty() ? newMarkerName_.toStdString()
                                                       : "M" + std::to_string(s.timelineMarkers.get().size() + 1);
    s.addMarkerAtPlayhead(name);
    newMarkerName_.clear();
    if (selectedTab_ == MarkerTab::markers) name_->clear();
}

void MarkersView::addRegion()
{
    auto& s = engineState();
    const std::string name = !newRegionName_.isEmpty() ? newRegionName_.toStdString()
                                                       : "Region " + std::to_string(s.timelineRegions.get().size() + 1);
    const uint64_t at = s.positionSamples.get();
    const int64_t start = at > uint64_t(INT64_MAX - kRegionLength) ? INT64_MAX - kRegionLength : int64_t(at);
    s.addRegion(name, start, start + kRegionLength);
    newRegionName_.clear();
    if (selectedTab_ == MarkerTab::regions) name_->clear();
}

QRectF MarkersView::tabRect(MarkerTab t) const
{
    const qreal half = width() / 2.0;
    return QRectF(t == MarkerTab::markers ? 0 : half, 0, half, kTabH);
}

QRectF MarkersView::prevRect() const
{
    if (selectedTab_ != MarkerTab::markers) return {};
    return QRectF(kPad, kTabH + kPad, (width() - 3 * kPad) / 2, kNavH);
}

QRectF MarkersView::nextRect() const
{
    if (selectedTab_ != MarkerTab::markers) return {};
    const QRectF p = prevRect();
    return QRectF(p.right() + kPad, p.top(), p.width(), kNavH);
}

QRectF MarkersView::addRect() const
{
    const qreal top = kTabH + kPad + (selectedTab_ == MarkerTab::markers ? kNavH + kPad : 0);
    return QRectF(width() - kPad - 44, top, 44, kFieldH);
}

qreal MarkersView::listTop() const { return addRect().bottom() + kPad; }

std::size_t MarkersView::rowCount() const
{
    return selectedTab_ == MarkerTab::markers ? snapshot().markers.size() : snapshot().regions.size();
}

QRectF MarkersView::rowRect(std::size_t i) const
{
    if (i >= rowCount()) return {};
    return QRectF(kPad, listTop() + 4 + qreal(i) * (kRowH + kRowGap) - scroll_, width() - 2 * kPad, kRowH);
}

QRectF MarkersView::goRect(std::size_t i) const
{
    const QRectF r = rowRect(i);
    if (r.isNull() || selectedTab_ != MarkerTab::regions) return {};
    return QRectF(r.right() - 24 - 4 - 34, r.center().y() - 9, 34, 18);
}

QRectF MarkersView::deleteRect(std::size_t i) const
{
    const QRectF r = rowRect(i);
    if (r.isNull()) return {};
    return QRectF(r.right() - 24, r.center().y() - 9, 18, 18);
}

void MarkersView::layoutField()
{
    const QRectF a = addRect();
    name_->setGeometry(QRectF(kPad, a.top(), a.left() - 2 * kPad, kFieldH).toRect());
}

void MarkersView::resizeEvent(QResizeEvent*) { layoutField(); }

void MarkersView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF at = e->position();
    auto& s = engineState();
    for (MarkerTab t : {MarkerTab::markers, MarkerTab::regions})
        if (tabRect(t).contains(at)) return setSelectedTab(t);
    if (prevRect().contains(at)) return s.jumpToPreviousMarker();
    if (nextRect().contains(at)) return s.jumpToNextMarker();
    if (addRect().contains(at)) return selectedTab_ == MarkerTab::markers ? addMarker() : addRegion();
    if (at.y() < listTop()) return;
    for (std::size_t i = 0; i < rowCount(); ++i) {
        if (!rowRect(i).contains(at)) continue;
        if (selectedTab_ == MarkerTab::markers) {
            const TimelineMarker m = snapshot().markers[i];
            if (deleteRect(i).contains(at)) s.removeMarker(m.id);
            else s.jumpToMarker(m);
        } else {
            const TimelineRegion r = snapshot().regions[i];
            if (deleteRect(i).contains(at)) s.removeRegion(r.id);
            else if (goRect(i).contains(at)) s.seek(uint64_t(std::max<int64_t>(0, r.startSample)));
        }
        return;
    }
}

void MarkersView::wheelEvent(QWheelEvent* e)
{
    const QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 8.0 : QPointF(e->pixelDelta());
    const qreal content = qreal(rowCount()) * (kRowH + kRowGap) + 8;
    const qreal room = std::max<qreal>(0, content - (height() - listTop()));
    scroll_ = std::clamp(scroll_ - d.y(), 0.0, room);
    update();
    e->accept();
}

void MarkersView::paintNav(QPainter& p, const QRectF& r, const QString& icon, const QString& label, bool iconFirst) const
{
    QPainterPath bg;
    bg.addRoundedRect(r, 4, 4);
    p.fillPath(bg, ZelvarColors::bgElevated());
    p.strokePath(bg, QPen(ZelvarColors::metalDark(), 1));
    const QFont f = ZelvarFonts::themed(9, QFont::Bold);
    const qreal side = SymbolImage::sideFor(9), tw = QFontMetricsF(f).horizontalAdvance(label);
    const qreal x0 = r.center().x() - (side + 4 + tw) / 2;
    const qreal iconX = iconFirst ? x0 : x0 + tw + 4, textX = iconFirst ? x0 + side + 4 : x0;
    SymbolImage::paint(p, QRectF(iconX, r.center().y() - side / 2, side, side), icon, ZelvarColors::metalHighlight());
    p.setFont(f);
    p.setPen(ZelvarColors::metalHighlight());
    p.drawText(QRectF(textX, r.top(), tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void MarkersView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPanel());
    // Section header: the two tabs.
    for (MarkerTab t : {MarkerTab::markers, MarkerTab::regions}) {
        const QRectF r = tabRect(t);
        const bool sel = t == selectedTab_;
        if (sel) p.fillRect(r, ZelvarColors::bgElevated());
        p.setFont(ZelvarFonts::themed(9, QFont::Bold, 1.5));
        p.setPen(sel ? ZelvarColors::accentPrimary() : withOpacity(ZelvarColors::metalLight(), 0.6));
        p.drawText(r, Qt::AlignCenter, rawValue(t));
    }
    p.fillRect(QRectF(0, kTabH - 1, width(), 1), ZelvarColors::metalDark());
    if (selectedTab_ == MarkerTab::markers) {
        paintNav(p, prevRect(), "chevron.left", "PREV", true);
        paintNav(p, nextRect(), "chevron.right", "NEXT", false);
    }
    // Add button.
    const QRectF a = addRect();
    QPainterPath add;
    add.addRoundedRect(a, 4, 4);
    p.fillPath(add, withOpacity(ZelvarColors::accentPrimary(), 0.15));
    p.strokePath(add, QPen(withOpacity(ZelvarColors::accentPrimary(), 0.4), 1));
    const qreal side = SymbolImage::sideFor(10);
    SymbolImage::paint(p, QRectF(a.center().x() - side / 2, a.center().y() - side / 2, side, side), "plus",
                       ZelvarColors::accentPrimary());
    // Rows.
    p.save();
    p.setClipRect(QRectF(0, listTop(), width(), height() - listTop()));
    const QFont nameFont = ZelvarFonts::themed(10, QFont::Medium), timeFont = ZelvarFonts::themed(9, QFont::Medium);
    const bool markers = selectedTab_ == MarkerTab::markers;
    if (rowCount() == 0) {
        p.setFont(ZelvarFonts::themed(9));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(0, listTop() + 8, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                   markers ? "No markers" : "No regions");
    }
    for (std::size_t i = 0; i < rowCount(); ++i) {
        const QRectF r = rowRect(i);
        if (r.bottom() < listTop() || r.top() > height()) continue;
        QPainterPath bg;
        bg.addRoundedRect(r, 4, 4);
        p.fillPath(bg, ZelvarColors::bgSurface());
        const QColor swatch = hexColor(markers ? snapshot().markers[i].color() : snapshot().regions[i].color());
        p.fillRect(QRectF(r.left() + 6, r.top() + 7, 4, r.height() - 14), swatch);
        const QString name = QString::fromStdString(markers ? snapshot().markers[i].name : snapshot().regions[i].name);
        const QString time = markers ? formatSamples(snapshot().markers[i].samplePosition)
                                     : formatSamples(snapshot().regions[i].startSample) + " – " +
                                           formatSamples(snapshot().regions[i].endSample);
        const qreal right = markers ? deleteRect(i).left() - 6 : goRect(i).left() - 6;
        p.setFont(timeFont);
        p.setPen(ZelvarColors::lcdText());
        const qreal tw = QFontMetricsF(timeFont).horizontalAdvance(time);
        p.drawText(QRectF(right - tw, r.top(), tw, r.height()), Qt::AlignRight | Qt::AlignVCenter, time);
        p.setFont(nameFont);
        p.setPen(ZelvarColors::textPrimary());
        const QRectF nameBox(r.left() + 16, r.top(), std::max<qreal>(0, right - tw - 8 - r.left() - 16), r.height());
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameBox.width()));
        if (!markers) {
            const QRectF g = goRect(i);
            QPainterPath go;
            go.addRoundedRect(g, 3, 3);
            p.fillPath(go, ZelvarColors::bgElevated());
            p.setFont(ZelvarFonts::themed(8, QFont::Bold));
            p.setPen(ZelvarColors::playGreen());
            p.drawText(g, Qt::AlignCenter, "GO");
        }
        const QRectF d = deleteRect(i);
        SymbolImage::paint(p, d.adjusted(3, 3, -3, -3), "xmark", withOpacity(ZelvarColors::recordRed(), 0.8));
    }
    p.restore();
}

} // namespace zv
