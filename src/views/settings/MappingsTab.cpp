// The settings window's Mappings tab: the controller mappings the engine holds, each with a
// delete button, and the learn hint.
#include <QBoxLayout>
#include <QPainter>

#include "state/EngineState.h"
#include "views/settings/SettingsPanelView.h"
#include "views/settings/SettingsWidgets.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using namespace settingsui;

MidiInkLabel* boxed(MidiInkLabel* l, int width) {
    l->setFixedWidth(width);
    return l;
}

} // namespace

void buildMappingsTab(SettingsPanelView& panel, QVBoxLayout* page) {
    const auto& rows = panel.mappings();
    auto* count = text(QString::number(rows.size()), 9, &ThemePalette::textDisabled);
    count->setObjectName(QStringLiteral("mappingCount"));
    auto* card = new SectionCard(QStringLiteral("CC MAPPINGS"), count);
    if (rows.empty()) {
        card->content()->addWidget(emptyMessage(QStringLiteral("No mappings yet. Right-click a knob to learn.")));
    } else {
        auto* list = new QVBoxLayout;
        list->setSpacing(3);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& m = rows[i];
            auto* frame = new SettingsRowFrame(6, 6);
            frame->setObjectName(QStringLiteral("mappingRow"));
            frame->row()->addWidget(
                boxed(text(QStringLiteral("CC%1").arg(m.cc), 10, &ThemePalette::accentPrimary, QFont::DemiBold), 36));
            frame->row()->addWidget(boxed(text(QStringLiteral("ch%1").arg(m.channel + 1), 10, &ThemePalette::textDisabled), 28));
            frame->row()->addWidget(text(QStringLiteral("Param ") + m.paramId, 10, &ThemePalette::textSecondary));
            frame->row()->addStretch(1);
            auto* del = raisedTextButton(QStringLiteral("×"), 14, &ThemePalette::textDisabled, {6, 0, 6, 0}, 4);
            del->setLabelFont(ZelvarFonts::system(14));
            del->setObjectName(QStringLiteral("deleteMapping"));
            QObject::connect(del, &QAbstractButton::clicked, &panel, [&panel, i] { (void)panel.deleteMapping(i); });
            frame->row()->addWidget(del);
            list->addWidget(frame);
        }
        card->content()->addLayout(list);
    }
    page->addWidget(card);

    auto* hint = new SectionCard(QString(), nullptr);
    const auto armed = panel.engineState().midiLearnArmedParamId.get();
    if (armed) {
        // A learn armed from a knob waits here too: the next controller moved is bound.
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* listening = text(QStringLiteral("Listening for CC... (Param %1)").arg(*armed), 10, &ThemePalette::accentPrimary);
        listening->setObjectName(QStringLiteral("learnListening"));
        row->addWidget(listening);
        row->addStretch(1);
        auto* cancel = raisedTextButton(QStringLiteral("CANCEL"), 9, &ThemePalette::textSecondary, {10, 4, 10, 4}, 4);
        cancel->setObjectName(QStringLiteral("cancelLearn"));
        EngineState& state = panel.engineState();
        QObject::connect(cancel, &QAbstractButton::clicked, &panel, [&state] {
            (void)state.midiLearnDisarm();
            state.midiLearnArmedParamId = std::nullopt;
        });
        row->addWidget(cancel);
        hint->content()->addLayout(row);
    } else {
        hint->content()->addWidget(
            text(QStringLiteral("Right-click any parameter knob to arm MIDI learn"), 10, &ThemePalette::textDisabled));
    }
    page->addWidget(hint);
}

} // namespace zv
