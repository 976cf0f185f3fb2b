#include "views/instruments/arp/bass/BassArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/controls/HorizontalSlider.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

QColor BassArpView::blue() { return QColor::fromRgbF(0.15f, 0.3f, 0.9f); }
QColor BassArpView::dimBlue() { return QColor::fromRgbF(0.09f, 0.18f, 0.55f); }

BassArpView::BassArpView(EngineState& engine, QWidget* parent) : BassArpView(engine, *new BassArpModel, parent)
{
    ownModel_.reset(model_);
}

BassArpView::BassArpView(EngineState& engine, BassArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    attach(std::make_unique<BassArpEditor>(model, link()));
    build();
    refresh();
}

BassArpView::~BassArpView() = default;

void BassArpView::build()
{
    QVBoxLayout* col = arpkit::simplePage(this, "BASS ARP", "Low end. Locked tight.", blue(), dimBlue(), arpkit::grey(0.04));
    ArpControls& c = controls();
    c.section(col, "tempo", 40, 200, 1, [](double v) { return QString::asprintf("%.0f BPM", v); }, 28, QFont::Bold,
              blue(), blue());
    c.section(col, "gain", 0, 1, 0, arpformat::gainLabel, 14, QFont::DemiBold, dimBlue(), blue());
    auto* lock = new QVBoxLayout;
    lock->setSpacing(8);
    lock->addWidget(arpkit::text("OCTAVE LOCK", 14, QFont::DemiBold, dimBlue()), 0, Qt::AlignHCenter);
    ChipButton::Look look;
    look.fontSize = 14;
    look.boldWhenSelected = false;
    look.padding = {12, 8, 12, 8};
    look.radius = 4;
    look.text = blue();
    look.selectedText = Qt::black;
    look.fill = withOpacity(dimBlue(), 0.3);
    look.selectedFill = blue();
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    c.chips(row, {}, 0, {}, {"C0", "C1", "C2", "C3", "C4"}, "octaveLock", look, false, 10);
    lock->addLayout(row);
    col->addLayout(lock);
    col->addStretch(1);
}

} // namespace zv
