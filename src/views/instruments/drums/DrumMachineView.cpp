#include "views/instruments/drums/DrumMachineView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "state/DrumMachineState.h"
#include "state/EngineState.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/MidiLearnable.h"
#include "views/instruments/drums/DrumPadGrid.h"
#include "views/instruments/drums/DrumStepGrid.h"
#include "views/instruments/drums/DrumTransportStrip.h"
#include "views/instruments/drums/DrumVoiceParams.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/KeyDownModifier.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

// The band under the grid holding the pads and the sound section, on its recessed look.
class DrumBottomBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // The divider above, with its faint accent sweep.
        p.fillRect(QRectF(0, 0, r.width(), 1), ZelvarColors::metalDark());
        QLinearGradient sweep(0, 0, r.width(), 0);
        sweep.setColorAt(0, Qt::transparent);
        sweep.setColorAt(0.5, withOpacity(ZelvarColors::accentPrimary(), 0.08));
        sweep.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, r.width(), 1), sweep);
        const QRectF band = r.adjusted(0, 1, 0, 0);
        p.fillRect(band, ZelvarColors::bgInset());
        ZelvarEffects::controlInset(p, band, 0);
        ZelvarEffects::shineTop(p, band, 0.03, 0);
        ZelvarEffects::copperGlowLine(p, band, 0.08, 0);
    }
};

// The scroll area's viewport: the grid sits in a recessed slot on the panel colour.
class DrumGridSlot : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgPanel());
        ZelvarEffects::slotInset(p, rect(), 0);
    }
};

QStringList kitNames()
{
    QStringList names;
    for (const std::string& k : DrumMachineState::availableKits) names << QString::fromStdString(k);
    return names;
}

} // namespace

DrumMachineView::DrumMachineView(EngineState& engine, DrumMachineState& dm, QWidget* parent)
    : QWidget(parent), engine_(engine), dm_(dm)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ZelvarColors::bgPanel());
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new PanelHeader(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    headerRow->setSpacing(10);
    auto* title = new QLabel("DRUM MACHINE", header);
    title->setFont(ZelvarFonts::themed(13, QFont::Bold, 1));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, ZelvarColors::accentPrimary());
    title->setPalette(tp);
    headerRow->addWidget(title);
    headerRow->addWidget(new EnginePathBadge(engine_, header));
    headerRow->addStretch(1);
    kit_ = new MenuPicker(kitNames(), header);
    MidiLearnable::mark(kit_, 6004);
    connect(kit_, &MenuPicker::chosen, this, [this](const QString& name) { dm_.selectKit(name.toStdString()); });
    headerRow->addWidget(kit_);
    column->addWidget(header);

    transport_ = new DrumTransportStrip(dm_, this);
    column->addWidget(transport_);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setViewport(new DrumGridSlot);
    grid_ = new DrumStepGrid(dm_);
    scroll->setWidget(grid_);
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(120);
    column->addWidget(scroll, 1);

    auto* bottom = new DrumBottomBand(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(12, 9, 12, 8);
    bottomRow->setSpacing(12);
    pads_ = new DrumPadGrid(dm_, bottom);
    bottomRow->addWidget(pads_, 0, Qt::AlignTop);
    params_ = new DrumVoiceParams(dm_, bottom);
    bottomRow->addWidget(params_, 1, Qt::AlignTop);
    column->addWidget(bottom);

    new KeyDownModifier(this, [this](const QString& characters) { return handleKey(characters); });
    connect(&dm_, &DrumMachineState::changed, this, [this] {
        kit_->setSelection(QString::fromStdString(dm_.selectedKit()));
        grid_->adjustSize();
    });
    kit_->setSelection(QString::fromStdString(dm_.selectedKit()));
    grid_->adjustSize();
}

bool DrumMachineView::handleKey(const QString& characters)
{
    const char key = characters.isEmpty() ? ' ' : characters.at(0).toLatin1();
    if (key == ' ') {
        engine_.transportStop();
        return true;
    }
    if (!DrumMachineState::keyToPad.contains(key)) return false;
    dm_.handleKeyPress(key);
    return true;
}

void DrumMachineView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (engine_.forthInstrument != ForthInstrument::drums) engine_.selectInstrument(ForthInstrument::drums);
    dm_.attach(&engine_);
    setFocus(Qt::OtherFocusReason);
}

} // namespace zv
