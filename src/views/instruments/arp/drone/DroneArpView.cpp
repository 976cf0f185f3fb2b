#include "views/instruments/arp/drone/DroneArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/controls/HorizontalSlider.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

QColor DroneArpView::green() { return QColor::fromRgbF(0.1f, 0.7f, 0.3f); }
QColor DroneArpView::dimGreen() { return QColor::fromRgbF(0.06f, 0.42f, 0.18f); }

DroneArpView::DroneArpView(EngineState& engine, QWidget* parent) : DroneArpView(engine, *new DroneArpModel, parent)
{
    ownModel_.reset(model_);
}

DroneArpView::DroneArpView(EngineState& engine, DroneArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    attach(std::make_unique<DroneArpEditor>(model, link()));
    build();
    refresh();
}

DroneArpView::~DroneArpView() = default;

void DroneArpView::build()
{
    QVBoxLayout* col = arpkit::simplePage(this, "DRONE ARP", "Slow. Sustained. Ambient.", green(), dimGreen(), arpkit::grey(0.04));
    ArpControls& c = controls();
    c.section(col, "rate", 0.1, 4, 0.01, [](double v) { return QString::asprintf("%.2f Hz", v); }, 28, QFont::Bold,
              green(), green());
    c.section(col, "gain", 0, 1, 0, arpformat::gainLabel, 14, QFont::DemiBold, dimGreen(), green());
    col->addStretch(1);
}

} // namespace zv
