#include "views/instruments/arp/random/RandomArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/controls/HorizontalSlider.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

QColor RandomArpView::magenta() { return QColor::fromRgbF(0.9f, 0.15f, 0.5f); }
QColor RandomArpView::dimMagenta() { return QColor::fromRgbF(0.55f, 0.09f, 0.3f); }

RandomArpView::RandomArpView(EngineState& engine, QWidget* parent) : RandomArpView(engine, *new RandomArpModel, parent)
{
    ownModel_.reset(model_);
}

RandomArpView::RandomArpView(EngineState& engine, RandomArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    attach(std::make_unique<RandomArpEditor>(model, link()));
    build();
    refresh();
}

RandomArpView::~RandomArpView() = default;

void RandomArpView::build()
{
    QVBoxLayout* col = arpkit::simplePage(this, "RANDOM ARP", "Chaos. Probability. Surprise.", magenta(), dimMagenta(), arpkit::grey(0.04));
    ArpControls& c = controls();
    c.section(col, "tempo", 40, 300, 1, [](double v) { return QString::asprintf("%.0f BPM", v); }, 28, QFont::Bold,
              magenta(), magenta());
    c.section(col, "gain", 0, 1, 0, arpformat::gainLabel, 14, QFont::DemiBold, dimMagenta(), magenta());
    c.section(col, "chaos", 0, 1, 0, [](double v) { return QString::asprintf("CHAOS  %.0f%%", double(float(v) * 100.0f)); },
              14, QFont::DemiBold, dimMagenta(), magenta());
    c.section(col, "octaveRange", 1, 4, 1,
              [](double v) { return QString("OCTAVE RANGE  %1").arg(static_cast<int64_t>(v)); }, 14, QFont::DemiBold,
              dimMagenta(), magenta());
    col->addStretch(1);
}

} // namespace zv
