#include "views/instruments/arp/chord/ChordArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/controls/HorizontalSlider.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

QColor ChordArpView::orange() { return QColor::fromRgbF(1.0f, 0.5f, 0.1f); }
QColor ChordArpView::dimOrange() { return QColor::fromRgbF(0.6f, 0.3f, 0.06f); }

ChordArpView::ChordArpView(EngineState& engine, QWidget* parent) : ChordArpView(engine, *new ChordArpModel, parent)
{
    ownModel_.reset(model_);
}

ChordArpView::ChordArpView(EngineState& engine, ChordArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    attach(std::make_unique<ChordArpEditor>(model, link()));
    build();
    refresh();
}

ChordArpView::~ChordArpView() = default;

void ChordArpView::build()
{
    QVBoxLayout* col = arpkit::simplePage(this, "CHORD ARP", "One key. Full chords.", orange(), dimOrange(), arpkit::grey(0.04));
    ArpControls& c = controls();
    ChipButton::Look look;
    look.fontSize = 11;
    look.boldWhenSelected = false;
    look.padding = {10, 6, 10, 6};
    look.radius = 4;
    look.text = orange();
    look.selectedText = Qt::black;
    look.fill = withOpacity(dimOrange(), 0.3);
    look.selectedFill = orange();
    QStringList types;
    for (auto t : EngineState::chordArpTypes()) types << EngineState::chordArpTypeRawValue(t);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    c.chips(row, {}, 0, {}, types, "chordType", look, false, 8);
    col->addLayout(row);
    c.section(col, "tempo", 40, 300, 1, [](double v) { return QString::asprintf("%.0f BPM", v); }, 28, QFont::Bold,
              orange(), orange());
    c.section(col, "gain", 0, 1, 0, arpformat::gainLabel, 14, QFont::DemiBold, dimOrange(), orange());
    col->addStretch(1);
}

} // namespace zv
