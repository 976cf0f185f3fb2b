#include "views/effects/PluginBrowserView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Settings.h"
#include "state/EngineState.h"
#include "views/effects/EffectsKit.h"
#include "views/effects/PluginCardGrid.h"
#include "views/effects/PluginCategorySidebar.h"
#include "views/effects/PluginDetailPanel.h"
#include "views/theme/InsetWell.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

const QString kFavoritesKey = QStringLiteral("zv.pluginBrowser.favorites");

// A plain button drawn as one symbol.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(const QString& symbol, qreal size, QWidget* parent) : QAbstractButton(parent), size_(size)
    {
        setSymbol(symbol, ColorRef(&ThemePalette::textDisabled));
        setFixedSize(int(size * 1.6), int(size * 1.6));
        setCursor(Qt::PointingHandCursor);
    }
    void setSymbol(const QString& symbol, ColorRef color)
    {
        symbol_ = symbol;
        color_ = color;
        update();
    }
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = SymbolImage::sideFor(size_);
        SymbolImage::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), symbol_, color_.resolve());
    }

private:
    qreal size_;
    QString symbol_;
    ColorRef color_;
};

} // namespace

std::set<std::string> PluginBrowserView::savedFavorites()
{
    std::set<std::string> out;
    for (const QString& id : Settings().value(kFavoritesKey).toStringList()) out.insert(id.toStdString());
    return out;
}

void PluginBrowserView::saveFavorites(const std::set<std::string>& ids)
{
    QStringList list;
    for (const std::string& id : ids) list << QString::fromStdString(id);
    Settings settings;
    settings.setValue(kFavoritesKey, list);
    settings.sync();
}

PluginBrowserView::PluginBrowserView(EngineState& engine, Binding<bool> isPresented,
                                     Binding<std::optional<uint32_t>> selectedTrack, QWidget* parent)
    : QWidget(parent), engine_(engine), isPresented_(std::move(isPresented)), selectedTrack_(std::move(selectedTrack))
{
    catalogue_.favorites = savedFavorites();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Search bar.
    auto* bar = new PanelHeader(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    auto* well = new InsetWell(InsetWell::Kind::control, 5, bar);
    well->setFill(ColorRef(&ThemePalette::bgInset));
    auto* w = new QHBoxLayout(well);
    w->setContentsMargins(10, 7, 10, 7);
    w->setSpacing(6);
    auto* glass = new SymbolView(QStringLiteral("magnifyingglass"), 13, QFont::Normal, well);
    glass->setColor(ColorRef(&ThemePalette::textDisabled));
    w->addWidget(glass);
    search_ = EffectsKit::searchField(QStringLiteral("Search plugins..."), 13, well);
    w->addWidget(search_, 1);
    auto* clear = new SymbolButton(QStringLiteral("xmark.circle.fill"), 11, well);
    clear->setToolTip(QStringLiteral("Clear search"));
    clearSearch_ = clear;
    w->addWidget(clear);
    h->addWidget(well, 1);

    auto* star = new SymbolButton(QStringLiteral("star"), 13, bar);
    star->setToolTip(QStringLiteral("Show favorites only"));
    favoritesSwitch_ = star;
    h->addWidget(star);

    sort_ = new QToolButton(bar);
    sort_->setPopupMode(QToolButton::InstantPopup);
    sort_->setAutoRaise(true);
    sort_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sort_->setIcon(SymbolImage::icon(QStringLiteral("arrow.up.arrow.down"), ColorRef(&ThemePalette::textSecondary)));
    sort_->setFont(ZelvarFonts::themed(11, QFont::Medium));
    auto* menu = new QMenu(sort_);
    for (SortMode m : kSortModes) {
        QAction* a = menu->addAction(rawValue(m));
        a->setCheckable(true);
        a->setData(int(m));
        connect(a, &QAction::triggered, this, [this, m] { setSortMode(m); });
    }
    sort_->setMenu(menu);
    h->addWidget(sort_);
    count_ = EffectsKit::label(QString(), ZelvarFonts::themed(11), ZelvarColors::textDisabled(), bar);
    h->addWidget(count_);
    v->addWidget(bar);

    // Sidebar, grid, detail.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* sideScroll = new QScrollArea(this);
    sidebar_ = new PluginCategorySidebar(*this);
    sideScroll->setWidget(sidebar_);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setFixedWidth(180);
    row->addWidget(sideScroll);
    gridScroll_ = new QScrollArea(this);
    grid_ = new PluginCardGrid(*this);
    gridScroll_->setWidget(grid_);
    gridScroll_->setWidgetResizable(true);
    gridScroll_->setFrameShape(QFrame::NoFrame);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(gridScroll_, 1);
    auto* detail = new PluginDetailPanel(*this, this);
    detail_ = detail;
    add_ = detail->addButton();
    addMessage_ = detail->message();
    row->addWidget(detail_);
    v->addLayout(row, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchQuery(t); });
    connect(clear, &QAbstractButton::clicked, this, [this] { search_->clear(); });
    connect(star, &QAbstractButton::clicked, this, [this] { setShowFavoritesOnly(!catalogue_.showFavoritesOnly); });
    refresh();
}

void PluginBrowserView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!catalogue_.manifestLoaded) {
        catalogue_.loadManifest();
        sidebar_->update();
        refresh();
    }
}

void PluginBrowserView::setSearchQuery(const QString& text)
{
    if (search_->text() != text) search_->setText(text); // comes back through textChanged
    const std::string q = text.toStdString();
    if (q == catalogue_.searchQuery) return;
    catalogue_.searchQuery = q;
    refresh();
}

void PluginBrowserView::setCategory(PluginCategory category)
{
    catalogue_.selectedCategory = category;
    sidebar_->update();
    refresh();
}

void PluginBrowserView::setSortMode(SortMode mode)
{
    catalogue_.sortMode = mode;
    refresh();
}

void PluginBrowserView::setShowFavoritesOnly(bool on)
{
    catalogue_.showFavoritesOnly = on;
    refresh();
}

void PluginBrowserView::toggleFavorite(const std::string& id)
{
    catalogue_.toggleFavorite(id);
    saveFavorites(catalogue_.favorites);
    refresh();
}

void PluginBrowserView::toggleSelection(const PluginEntry& entry)
{
    if (selected_ && selected_->id == entry.id)
        selected_.reset();
    else
        selected_ = entry;
    addMessage_->clear();
    refresh();
}

QString PluginBrowserView::addBlockedReason() const
{
    if (!selected_) return {};
    if (!selected_->compiled) return QStringLiteral("Compile this effect before adding it");
    if (!PluginCatalogue::engineEffect(*selected_)) return QStringLiteral("No processor runs this effect yet");
    return {};
}

bool PluginBrowserView::addToTrack()
{
    if (!selected_ || !addBlockedReason().isEmpty()) return false;
    const std::string effect = *PluginCatalogue::engineEffect(*selected_);
    const EngineState::ChainOwner owner = selectedTrack_.get();
    const QString name = QString::fromStdString(selected_->name);
    if (owner && !engine_.trackChannel(*owner)) {
        addMessage_->setText(QStringLiteral("The selected track is gone: select a track to add %1").arg(name));
        static_cast<PluginDetailPanel*>(detail_)->reload();
        return false;
    }
    const auto inserts = engine_.insertsOf(owner);
    for (size_t slot = 0; slot < inserts.size(); ++slot) {
        if (inserts[slot].effect) continue;
        engine_.chooseInsert(owner, int64_t(slot), effect);
        isPresented_.set(false);
        return true;
    }
    addMessage_->setText(QStringLiteral("The insert chain is full: clear a slot to add %1").arg(name));
    static_cast<PluginDetailPanel*>(detail_)->reload();
    return false;
}

void PluginBrowserView::refresh()
{
    clearSearch_->setVisible(!catalogue_.searchQuery.empty());
    auto* star = static_cast<SymbolButton*>(favoritesSwitch_);
    star->setSymbol(catalogue_.showFavoritesOnly ? QStringLiteral("star.fill") : QStringLiteral("star"),
                    catalogue_.showFavoritesOnly ? ColorRef(&ThemePalette::accentPrimary)
                                                 : ColorRef(&ThemePalette::textDisabled));
    sort_->setText(rawValue(catalogue_.sortMode));
    for (QAction* a : sort_->menu()->actions()) a->setChecked(a->data().toInt() == int(catalogue_.sortMode));
    auto* grid = static_cast<PluginCardGrid*>(grid_);
    grid->reload();
    count_->setText(QString::number(grid->entries().size()) + QStringLiteral(" plugins"));
    detail_->setVisible(selected_.has_value());
    static_cast<PluginDetailPanel*>(detail_)->reload();
    sidebar_->update();
}

} // namespace zv
