#include "views/transport/PanelTabSwitcher.h"

#include <QHBoxLayout>
#include <QPainter>

#include "views/controls/SideScrollArea.h"
#include "views/theme/DecorationOverlay.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/TabGroupBox.h"
#include "views/transport/TransportView.h"
#include "views/transport/TransportBindings.h"

namespace zv {

namespace {

const std::string kAudioLibrary = "audio-library";
const std::string kDev = "dev";

// The thin bar before the audio library tab: 2 × 20 with 3 points on each side.
class TabDivider : public QWidget {
public:
    explicit TabDivider(QWidget* parent) : QWidget(parent) {
        setFixedSize(8, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(3, 0, 2, 20), 1), withOpacity(ZelvarColors::chrome(), 0.35));
    }
};

} // namespace

PanelTabSwitcher::PanelTabSwitcher(EngineState& state, TransportBindings& bindings, QWidget* parent)
    : StateView<PanelTabSwitcherSnapshot>(state, parent), bindings_(&bindings) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The tabs scroll sideways in a narrow window; the Dev Panel button stays at the right end.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 12, 0);
    outer->setSpacing(4);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 4, 0, 4);
    row->setSpacing(4);

    const auto& table = TransportView::tabRow();
    const auto& groups = TransportView::tabGroupKey();
    for (std::size_t k = 0; k < table.size(); ++k) {
        const TransportView::TabRow& r = table[k];
        if (r.id == kAudioLibrary) {
            divider_ = new TabDivider(content);
            row->addWidget(divider_);
        }
        const auto g = groups.find(r.id);
        if (g == groups.end()) {
            row->addWidget(makeTab(r.id, r.icon, r.label, content));
            continue;
        }
        // A group's box stands where its first member would; the rest are in it.
        const bool first = k == 0 || [&] {
            const auto before = groups.find(table[k - 1].id);
            return before == groups.end() || before->second != g->second;
        }();
        if (!first) continue;
        auto* box = new TabGroupBox(QString::fromStdString(g->second), content);
        for (const TransportView::TabRow& m : TransportView::groupMembers(k, g->second))
            box->addTab(makeTab(m.id, m.icon, m.label, box));
        groups_[g->second] = box;
        row->addWidget(box);
    }
    row->addStretch(1);
    scroll_ = new SideScrollArea(content, this);
    outer->addWidget(scroll_, 1);
    dev_ = new SmallTransportButton(QStringLiteral("dev"), this);
    dev_->setActiveOverrideColor(ColorRef(QColor::fromRgbF(0.29f, 0.56f, 1)));
    ZelvarEffects::tooltip(dev_, QStringLiteral("Dev Panel"));
    connect(dev_, &QAbstractButton::clicked, this, &PanelTabSwitcher::clickDev);
    outer->addWidget(dev_);

    // The line along the bottom lies over everything in the row.
    new DecorationOverlay(this, [](QPainter& p, const QRectF& r) { p.fillRect(bottomLine(r), QColor::fromRgbF(0, 0, 0, 0.6f)); });

    setBindings(bindings);
    apply(snapshot(), snapshot());
}

SmallTransportButton* PanelTabSwitcher::makeTab(const std::string& id, const QString& icon, const QString& label,
                                                QWidget* parent) {
    auto* b = new SmallTransportButton(icon, parent);
    const std::optional<ColorRef> accent = TransportView::tabAccent(id);
    b->setActiveOverrideColor(accent);
    b->setPermanentTint(accent);
    ZelvarEffects::tooltip(b, label);
    const auto redirect = TransportView::tabRedirects().find(id);
    const std::string target = redirect == TransportView::tabRedirects().end() ? id : redirect->second;
    connect(b, &QAbstractButton::clicked, this, [this, target] { clickTab(target); });
    tabs_[id] = b;
    return b;
}

void PanelTabSwitcher::setBindings(TransportBindings& bindings) {
    disconnect(bindingsConnection_);
    bindings_ = &bindings;
    bindingsConnection_ = connect(bindings_, &TransportBindings::changed, this, &PanelTabSwitcher::showState);
    showState();
}

SmallTransportButton* PanelTabSwitcher::tabButton(const std::string& id) const {
    const auto it = tabs_.find(id);
    return it == tabs_.end() ? nullptr : it->second;
}

TabGroupBox* PanelTabSwitcher::groupBox(const std::string& key) const {
    const auto it = groups_.find(key);
    return it == groups_.end() ? nullptr : it->second;
}

void PanelTabSwitcher::clickTab(const std::string& target) {
    // A second click on the shown tab returns to the audio library.
    const std::string shown = bindings_->rightTab() == target ? kAudioLibrary : target;
    bindings_->setRightTab(shown);
    bindings_->setFlag(TransportBindings::Flag::panelMode, false);
    const std::optional<ForthInstrument> instrument = TransportView::instrumentForTabId(shown);
    if (instrument && *instrument != state_.forthInstrument) state_.selectInstrument(*instrument);
}

void PanelTabSwitcher::clickDev() {
    bindings_->setRightTab(bindings_->rightTab() == kDev ? kAudioLibrary : kDev);
    bindings_->setFlag(TransportBindings::Flag::panelMode, false);
}

PanelTabSwitcherSnapshot PanelTabSwitcher::read(const EngineState& s) const { return {s.forthInstrument}; }

void PanelTabSwitcher::apply(const PanelTabSwitcherSnapshot&, const PanelTabSwitcherSnapshot&) { showState(); }

void PanelTabSwitcher::showState() {
    const std::string& shown = bindings_->rightTab();
    const bool hints = bindings_->showKeyHints();
    const std::optional<std::string> loaded = TransportView::tabIdForInstrument(snapshot().instrument);
    const auto& hintTable = TransportView::tabKeyHints();
    const auto& redirects = TransportView::tabRedirects();
    for (auto& [id, button] : tabs_) {
        const auto redirect = redirects.find(id);
        const std::string& target = redirect == redirects.end() ? id : redirect->second;
        button->setActive(shown == target);
        const auto hint = hintTable.find(id);
        button->setKeyHint(hints && hint != hintTable.end() ? std::optional<QString>(hint->second) : std::nullopt);
        button->setStatusDot(loaded && *loaded == id);
    }
    const auto& groupKeys = TransportView::tabGroupKey();
    for (auto& [key, box] : groups_) {
        const auto member = groupKeys.find(shown);
        const bool selected = member != groupKeys.end() && member->second == key;
        box->setSelectedAccent(selected ? std::optional<QColor>(TransportView::switcherAccentColor(shown)) : std::nullopt);
    }
    dev_->setActive(shown == kDev);
}

QSize PanelTabSwitcher::sizeHint() const {
    return QSize(scroll_->sizeHint().width() + 4 + dev_->sizeHint().width() + 12, scroll_->sizeHint().height());
}

QSize PanelTabSwitcher::minimumSizeHint() const {
    return QSize(dev_->sizeHint().width() + 12, scroll_->sizeHint().height());
}

void PanelTabSwitcher::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

} // namespace zv
