#include "views/mixer/InsertSelectorList.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/RuleLine.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

const std::vector<std::string>& InsertSelectorList::availableInsertEffects()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l = EngineState::availableInsertEffectNames();
        const auto& soon = EngineState::comingSoonInsertEffects(); // a sorted set
        l.insert(l.end(), soon.begin(), soon.end());
        return l;
    }();
    return list;
}

InsertSelectorList::InsertSelectorList(bool slotLoaded, bool canBrowse, QWidget* parent) : QWidget(parent)
{
    setFixedWidth(160);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new StripText(ZelvarFonts::themed(8, QFont::Bold, 1.5), &ThemePalette::accentPrimary, this);
    header->setText(QStringLiteral("INSERT EFFECT"));
    header->setAlignment(Qt::AlignLeft);
    header->setContentsMargins(0, 0, 0, 0);
    auto* headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(10, 6, 10, 6);
    headerBox->addWidget(header);
    col->addLayout(headerBox);
    col->addWidget(RuleLine::horizontal(this));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (slotLoaded) {
        clear_ = new MenuRowButton(QStringLiteral("Clear Slot"), ZelvarFonts::themed(10, QFont::Medium),
                                   &ThemePalette::muteActive, QMargins(10, 5, 10, 5), list);
        connect(clear_, &QAbstractButton::clicked, this, [this] { if (onChoose) onChoose(std::nullopt); });
        rows->addWidget(clear_);
        rows->addWidget(RuleLine::horizontal(list));
    }
    const auto& soon = EngineState::comingSoonInsertEffects();
    for (const std::string& name : availableInsertEffects()) {
        const bool comingSoon = soon.contains(name);
        auto* row = new MenuRowButton(QString::fromStdString(name), ZelvarFonts::themed(10),
                                      comingSoon ? ColorRef(&ThemePalette::textDisabled) : ColorRef(&ThemePalette::chrome),
                                      QMargins(10, 4, 10, 4), list);
        if (comingSoon) {
            row->setTag(QStringLiteral("soon"));
            row->setEnabled(false);
        } else {
            connect(row, &QAbstractButton::clicked, this, [this, name] { if (onChoose) onChoose(name); });
        }
        rows->addWidget(row);
        rows_.push_back(row);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setMaximumHeight(200);
    scroll->setFixedHeight(std::min(200, list->sizeHint().height()));
    col->addWidget(scroll);
    if (canBrowse) {
        col->addWidget(RuleLine::horizontal(this));
        browse_ = new MenuRowButton(QStringLiteral("Browse All Effects…"), ZelvarFonts::themed(10, QFont::Medium),
                                    &ThemePalette::accentPrimary, QMargins(10, 5, 10, 5), this);
        connect(browse_, &QAbstractButton::clicked, this, [this] { if (onBrowse) onBrowse(); });
        col->addWidget(browse_);
    }
}

void InsertSelectorList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

} // namespace zv
