#include "views/mixer/InsertParamsPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/mixer/InsertParamSlider.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/RuleLine.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

float InsertParamsPanel::currentParamValue(const EngineState& s, std::optional<uint32_t> owner, int slotIndex,
                                           const std::string& effectName, int param)
{
    // The master chain keeps its values with the effect chain's, by position.
    std::vector<float> stored;
    if (owner) {
        stored = s.insertParams(owner, slotIndex);
    } else if (const auto it = s.fxChainParams.find("insert-" + std::to_string(slotIndex)); it != s.fxChainParams.end()) {
        stored = it->second;
    }
    if (param >= 0 && size_t(param) < stored.size()) return stored[size_t(param)];
    if (const auto def = EngineState::insertDef(effectName); def && param >= 0 && size_t(param) < def->paramDefaults.size())
        return def->paramDefaults[size_t(param)];
    return 0.5f;
}

InsertParamsPanel::InsertParamsPanel(EngineState& state, std::optional<uint32_t> owner, int slotIndex,
                                     const std::string& effectName, QWidget* parent)
    : QWidget(parent), state_(state), owner_(owner), slot_(slotIndex), effect_(effectName)
{
    const auto def = EngineState::insertDef(effectName);
    if (!def) return;
    setFixedWidth(180);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 6, 10, 6);
    auto* title = new StripText(ZelvarFonts::themed(8, QFont::Bold, 1.5), &ThemePalette::accentPrimary, this);
    title->setText(QString::fromStdString(effectName).toUpper());
    title->setAlignment(Qt::AlignLeft);
    header->addWidget(title, 1);
    clear_ = new MenuRowButton(QStringLiteral("CLEAR"), ZelvarFonts::themed(7, QFont::Bold), &ThemePalette::muteActive,
                               QMargins(2, 2, 2, 2), this);
    swap_ = new MenuRowButton(QStringLiteral("SWAP"), ZelvarFonts::themed(7, QFont::Bold), &ThemePalette::textSecondary,
                              QMargins(2, 2, 2, 2), this);
    header->addWidget(clear_);
    header->addWidget(swap_);
    col->addLayout(header);
    col->addWidget(RuleLine::horizontal(this));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(6);
    for (int i = 0; i < int(def->paramCount) && size_t(i) < def->paramLabels.size(); ++i) {
        auto* slider = new InsertParamSlider(QString::fromStdString(def->paramLabels[size_t(i)]), this);
        slider->onValueChange = [this, i](float position) {
            state_.setInsertParamPosition(owner_, slot_, i, position);
            refresh();
        };
        rows->addWidget(slider);
        sliders_.push_back(slider);
    }
    col->addLayout(rows);
    connect(clear_, &QAbstractButton::clicked, this, [this] { if (onClear) onClear(); });
    connect(swap_, &QAbstractButton::clicked, this, [this] { if (onSwap) onSwap(); });
    refresh();
}

void InsertParamsPanel::refresh()
{
    for (int i = 0; i < int(sliders_.size()); ++i)
        sliders_[size_t(i)]->setState(currentParamValue(state_, owner_, slot_, effect_, i),
                                      state_.insertParamPosition(owner_, slot_, i));
}

void InsertParamsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

} // namespace zv
