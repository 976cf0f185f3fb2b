#include "views/midi/CCDeviceLegend.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <set>

#include "state/ControllerMaps.h"
#include "state/EngineState.h"
#include "views/theme/SymbolImage.h"

namespace zv {

namespace {
constexpr qreal kIconSize = 11;
constexpr qreal kSpacing = 6;
} // namespace

CCDeviceLegend::CCDeviceLegend(const InstrumentMode& mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (activeBrands().empty()) hide();
}

void CCDeviceLegend::setMode(const InstrumentMode& mode) {
    mode_ = mode;
    updateGeometry();
    if (activeBrands().empty()) hide();
    else if (parentWidget()) show();
    update();
}

QString CCDeviceLegend::iconFor(const QString& brand) {
    static const std::map<QString, QString> brandIcons{{QStringLiteral("Novation"), QStringLiteral("pianokeys")},
                                                      {QStringLiteral("M-VAVE"), QStringLiteral("square.grid.2x2")},
                                                      {QStringLiteral("STARRYPAD"), QStringLiteral("star.fill")}};
    const auto it = brandIcons.find(brand);
    return it == brandIcons.end() ? QStringLiteral("dial.medium") : it->second;
}

std::vector<CCDeviceLegend::BrandEntry> CCDeviceLegend::activeBrands() const {
    const auto& map = EngineState::ccMap(mode_);
    std::set<std::string> seen;
    std::vector<BrandEntry> out;
    for (const ControllerZone& zone : ControllerMaps::controllerZones()) {
        if (seen.count(zone.brand)) continue;
        for (uint8_t cc : zone.ccNumbers) {
            if (!map.count(cc)) continue;
            seen.insert(zone.brand);
            const QString brand = QString::fromStdString(zone.brand);
            out.push_back({brand, iconFor(brand),
                           QColor::fromRgbF(float(zone.accentColor.red), float(zone.accentColor.green),
                                            float(zone.accentColor.blue))});
            break;
        }
    }
    return out;
}

QSize CCDeviceLegend::sizeHint() const {
    const auto n = qreal(activeBrands().size());
    if (n == 0) return QSize(0, 0);
    const qreal side = SymbolImage::sideFor(kIconSize);
    return QSize(int(std::ceil(n * side + (n - 1) * kSpacing)), int(std::ceil(side)));
}

void CCDeviceLegend::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = SymbolImage::sideFor(kIconSize);
    qreal x = 0;
    for (const BrandEntry& b : activeBrands()) {
        SymbolImage::paint(p, QRectF(x, (height() - side) / 2, side, side), b.icon, b.color, QFont::Medium);
        x += side + kSpacing;
    }
}

} // namespace zv
