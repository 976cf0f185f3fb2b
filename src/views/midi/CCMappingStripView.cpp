#include "views/midi/CCMappingStripView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "state/ControllerMaps.h"
#include "state/EngineState.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QFont mono(qreal size, QFont::Weight weight) { return ZelvarFonts::system(size, weight, FontDesign::monospaced); }

constexpr qreal kBrandWidth = 72;

} // namespace

CCMappingStripView::CCMappingStripView(const InstrumentMode& mode, QWidget* parent)
    : QWidget(parent), mode_(mode), ccMap_(EngineState::ccMap(mode)) {
    for (const ControllerZone& zone : ControllerMaps::controllerZones()) {
        const bool bound = std::any_of(zone.ccNumbers.begin(), zone.ccNumbers.end(),
                                       [&](uint8_t cc) { return ccMap_.count(cc) > 0; });
        if (!bound) continue;
        Row row;
        row.label = QString::fromStdString(zone.label);
        row.brand = QString::fromStdString(zone.brand);
        row.color = QColor::fromRgbF(float(zone.accentColor.red), float(zone.accentColor.green),
                                     float(zone.accentColor.blue));
        for (uint8_t cc : zone.ccNumbers) {
            const auto it = ccMap_.find(cc);
            if (it == ccMap_.end()) continue;
            if (const auto name = EngineState::paramName(mode_, it->second))
                row.names << QString::fromStdString(*name);
        }
        rows_.push_back(std::move(row));
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int CCMappingStripView::rowHeight() {
    return int(std::ceil(4 + std::max(QFontMetricsF(mono(10, QFont::Bold)).height(),
                                      QFontMetricsF(mono(10, QFont::Medium)).height()) + 4));
}

QString CCMappingStripView::namesText(const Row& row) { return row.names.join(QStringLiteral(" · ")); }

QSize CCMappingStripView::sizeHint() const { return QSize(320, int(rows_.size()) * rowHeight()); }

void CCMappingStripView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = rowHeight();
    const QFont brand = mono(10, QFont::Bold), names = mono(10, QFont::Medium);
    const QFontMetricsF nameMetrics(names);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const QRectF r(0, qreal(i) * h, width(), h);
        QColor tint = row.color;
        tint.setAlphaF(0.04f);
        p.fillRect(r, tint);
        tint.setAlphaF(0.08f);
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), tint);
        const QRectF in = r.adjusted(12, 4, -12, -4);
        p.setFont(brand);
        p.setPen(row.color);
        p.drawText(QRectF(in.left(), in.top(), kBrandWidth, in.height()), Qt::AlignLeft | Qt::AlignVCenter, row.brand);
        const qreal x = in.left() + kBrandWidth;
        const qreal room = std::max<qreal>(0, in.right() - x);
        p.setFont(names);
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        p.drawText(QRectF(x, in.top(), room, in.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(namesText(row), Qt::ElideRight, room));
    }
}

} // namespace zv
