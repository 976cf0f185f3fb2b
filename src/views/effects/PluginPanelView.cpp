#include "views/effects/PluginPanelView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "state/EngineState.h"
#include "views/controls/SegmentButton.h"
#include "views/effects/EffectParamKnob.h"
#include "views/effects/EffectsKit.h"
#include "views/effects/PluginCatalogue.h"
#include "views/effects/PluginPanelState.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {


const QColor kAmber = QColor::fromRgbF(1.0f, 0.627f, 0.0f);

// One small header button ("BYP", "−", "×"); only the bypass one lights, in amber.
class HeaderButton : public QAbstractButton {
public:
    HeaderButton(const QString& text, int width, qreal fontSize, QWidget* parent)
        : QAbstractButton(parent), fontSize_(fontSize)
    {
        setText(text);
        setFixedSize(width, 18);
        setCursor(Qt::PointingHandCursor);
    }
    bool lit = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(lit ? withOpacity(kAmber, 0.3) : ZelvarColors::metalDark(), 1));
        p.setBrush(lit ? withOpacity(kAmber, 0.15) : ZelvarColors::bgInset());
        p.drawRoundedRect(r, 2, 2);
        if (!lit) {
            p.setPen(QPen(ZelvarColors::metalMid(), 1));
            p.drawLine(QPointF(r.left() + 2, r.top() + 0.5), QPointF(r.right() - 2, r.top() + 0.5));
        }
        ZelvarEffects::shineTop(p, r, 0.06, 2);
        p.setFont(ZelvarFonts::themed(fontSize_, QFont::DemiBold));
        p.setPen(lit ? kAmber : ZelvarColors::textDisabled());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    qreal fontSize_;
};

// One effect of the list: the name, its category badge and the description. An effect no
// processor runs is drawn faded and takes no clicks.
class EffectRow : public QAbstractButton {
public:
    EffectRow(const PluginEntry& e, bool available, QWidget* parent) : QAbstractButton(parent), entry_(e)
    {
        setEnabled(available);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(48);
        if (available) setCursor(Qt::PointingHandCursor);
        setToolTip(available ? QString() : QStringLiteral("Not available: no processor runs this effect yet"));
        setText(QString::fromStdString(e.name));
    }
    QSize sizeHint() const override { return {240, 48}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ZelvarColors::bgSecondary());
        if (!isEnabled()) p.setOpacity(0.4);
        const QRectF inner = QRectF(rect()).adjusted(12, 8, -12, -8);
        const QFont badgeFont = ZelvarFonts::themed(8, QFont::Medium);
        const QString badge = rawValue(entry_.category).toUpper();
        const QFontMetricsF bm(badgeFont);
        const QRectF badgeBox(inner.right() - bm.horizontalAdvance(badge) - 10, inner.top(),
                              bm.horizontalAdvance(badge) + 10, bm.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZelvarColors::accentPrimary(), 0.06));
        p.drawRoundedRect(badgeBox, 2, 2);
        p.setFont(badgeFont);
        p.setPen(withOpacity(ZelvarColors::accentPrimary(), 0.7));
        p.drawText(badgeBox, Qt::AlignCenter, badge);
        const QFont nameFont = ZelvarFonts::themed(12, QFont::Medium);
        const QFontMetricsF nm(nameFont);
        p.setFont(nameFont);
        p.setPen(ZelvarColors::chrome());
        const QRectF nameBox(inner.left(), inner.top(), badgeBox.left() - 6 - inner.left(), badgeBox.height());
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, nm.elidedText(text(), Qt::ElideRight, nameBox.width()));
        const QFont descFont = ZelvarFonts::system(10);
        const QFontMetricsF dm(descFont);
        p.setFont(descFont);
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(inner.left(), badgeBox.bottom() + 4, inner.width(), dm.height()), Qt::AlignLeft,
                   dm.elidedText(QString::fromStdString(entry_.description), Qt::ElideRight, inner.width()));
    }

private:
    PluginEntry entry_;
};

// Knobs in as many 56-80 point columns as fit, 12 points apart.
class KnobGrid : public QWidget {
public:
    explicit KnobGrid(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); }
    void add(QWidget* w) { items_.push_back(w); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    int place(int w, bool move) const
    {
        if (items_.empty()) return 0;
        const int cell = 68, gap = 12;
        const int cols = std::max(1, (w + gap) / (cell + gap));
        const int cw = std::min(80, std::max(56, (w - (cols - 1) * gap) / cols));
        const int used = cols * cw + (cols - 1) * gap;
        const int left = std::max(0, (w - used) / 2);
        const int rowH = items_.front()->sizeHint().height();
        for (size_t i = 0; move && i < items_.size(); ++i) {
            const int c = int(i) % cols, r = int(i) / cols;
            const QSize s = items_[i]->sizeHint();
            items_[i]->setGeometry(left + c * (cw + gap) + (cw - s.width()) / 2, r * (rowH + gap), s.width(), s.height());
        }
        const int rows = (int(items_.size()) + cols - 1) / cols;
        return rows * rowH + (rows - 1) * gap;
    }
    std::vector<QWidget*> items_;
};

} // namespace

PluginPanelView::PluginPanelView(EngineState& engine, PluginPanelState& panelState, std::function<void()> browse,
                                 QWidget* parent)
    : QWidget(parent), onBrowse(std::move(browse)), engine_(engine), panel_(panelState)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&panel_, &PluginPanelState::changed, this, [this] { rebuild(); });
    rebuild();
}

bool PluginPanelView::showsEffect() const { return panel_.activeEffect().has_value(); }

uint32_t PluginPanelView::nodeIdFor(const std::string& entryId)
{
    return static_cast<uint32_t>(qHash(QString::fromStdString(entryId), 0) & 0xFFFFu);
}

std::vector<PluginEntry> PluginPanelView::inlinePlugins() const
{
    return PluginCatalogue::inlinePlugins(pluginCategory_, pluginSearch_);
}

void PluginPanelView::wireEngineCallbacks()
{
    EngineState* engine = &engine_;
    // Through the mixer's insert positions, so the console's slot row shows what the panel loaded.
    panel_.onParamChange = [engine](int64_t slot, int64_t index, float value) {
        engine->setInsertParam(slot, index, value);
    };
    panel_.onEffectSelected = [engine](int64_t slot, const std::string& name) {
        engine->chooseMasterInsert(slot, name);
    };
    panel_.onEffectCleared = [engine](int64_t slot) { engine->chooseMasterInsert(slot, std::nullopt); };
}

void PluginPanelView::setParam(int64_t paramIndex, float value)
{
    if (paramIndex < 0 || paramIndex >= static_cast<int64_t>(panel_.params.size())) return;
    panel_.applyParam(panel_.params[size_t(paramIndex)].id, value);
}

void PluginPanelView::toggleBypass()
{
    if (!panel_.activeEffectId) return;
    const bool on = !panel_.isBypassed;
    panel_.setBypassed(on);
    // Bypass the insert itself; it keeps its values for when it comes back.
    const int64_t slot = panel_.insertSlot;
    const auto& inserts = engine_.masterInserts.get();
    if (slot >= 0 && size_t(slot) < inserts.size() && inserts[size_t(slot)].effect &&
        inserts[size_t(slot)].bypassed != on)
        engine_.toggleMasterInsertBypass(slot);
}

void PluginPanelView::removeEffect() { panel_.clearEffect(); }
void PluginPanelView::closePanel() { panel_.closeEffect(); }

void PluginPanelView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    wireEngineCallbacks();
}

void PluginPanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgSecondary());
}

void PluginPanelView::clearFace()
{
    delete face_;
    face_ = nullptr;
    search_ = nullptr;
    clearSearch_ = nullptr;
    count_ = nullptr;
    listBox_ = nullptr;
    chips_.clear();
    rows_.clear();
    knobs_.clear();
    bypass_ = remove_ = close_ = nullptr;
}

void PluginPanelView::rebuild()
{
    const auto effect = panel_.activeEffect();
    // A knob move keeps the face (and the knob being dragged); only its values change.
    if (effect && showingEffect_ && knobs_.size() == effect->params.size() && face_ &&
        face_->property("effect").toString() == QString::fromStdString(effect->name)) {
        for (size_t i = 0; i < knobs_.size(); ++i) knobs_[i]->setParam(effect->params[i]);
        static_cast<HeaderButton*>(bypass_)->lit = effect->bypass;
        bypass_->update();
        return;
    }
    if (!effect && face_ && !showingEffect_) return;
    clearFace();
    showingEffect_ = effect.has_value();
    if (showingEffect_)
        buildEffectFace();
    else
        buildListFace();
}

void PluginPanelView::buildEffectFace()
{
    const EffectInstance effect = *panel_.activeEffect();
    QVBoxLayout* v = nullptr;
    QHBoxLayout* h = nullptr;
    face_ = EffectsKit::faceWithHeader(this, v, h);
    face_->setProperty("effect", QString::fromStdString(effect.name));
    QWidget* header = h->parentWidget();
    auto* name = EffectsKit::label(QString::fromStdString(effect.name).toUpper(),
                       ZelvarFonts::system(10, QFont::DemiBold, FontDesign::standard, 0.5), ZelvarColors::accentPrimary(),
                       header);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto* byp = new HeaderButton(QStringLiteral("BYP"), 28, 8, header);
    byp->lit = effect.bypass;
    byp->setToolTip(QStringLiteral("Bypass"));
    auto* minus = new HeaderButton(QString(QChar(0x2212)), 28, 8, header);
    minus->setToolTip(QStringLiteral("Remove effect"));
    auto* cross = new HeaderButton(QString(QChar(0x00D7)), 18, 10, header);
    cross->setToolTip(QStringLiteral("Close"));
    buttons->addWidget(byp);
    buttons->addWidget(minus);
    buttons->addWidget(cross);
    h->addLayout(buttons);
    bypass_ = byp;
    remove_ = minus;
    close_ = cross;
    connect(byp, &QAbstractButton::clicked, this, [this] { toggleBypass(); });
    connect(minus, &QAbstractButton::clicked, this, [this] { removeEffect(); });
    connect(cross, &QAbstractButton::clicked, this, [this] { closePanel(); });

    auto* area = new QWidget(face_);
    auto* av = new QVBoxLayout(area);
    av->setContentsMargins(12, 12, 12, 12);
    if (panel_.isLoading || effect.params.empty()) {
        auto* l = EffectsKit::label(panel_.isLoading ? QStringLiteral("Loading parameters...") : QStringLiteral("No parameters"),
                        ZelvarFonts::themed(10, QFont::Normal, 0.5), ZelvarColors::textDisabled(), area);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(60);
        av->addWidget(l);
    } else {
        auto* grid = new KnobGrid(area);
        for (const EffectParam& p : effect.params) {
            auto* k = new EffectParamKnob(p, grid);
            const int64_t index = p.id;
            connect(k, &EffectParamKnob::edited, this, [this, index](float value) { setParam(index, value); });
            grid->add(k);
            knobs_.push_back(k);
        }
        av->addWidget(grid);
    }
    av->addStretch(1);
    v->addWidget(area, 1);
    layout()->addWidget(face_);
    face_->show();
}

void PluginPanelView::buildListFace()
{
    QVBoxLayout* v = nullptr;
    QHBoxLayout* h = nullptr;
    face_ = EffectsKit::faceWithHeader(this, v, h);
    QWidget* header = h->parentWidget();
    h->addWidget(EffectsKit::label(QStringLiteral("EFFECTS"), ZelvarFonts::themed(10, QFont::DemiBold, 1),
                       ZelvarColors::accentPrimary(), header));
    h->addStretch(1);
    count_ = EffectsKit::label(QString(), ZelvarFonts::themed(10), ZelvarColors::textDisabled(), header);
    h->addWidget(count_);

    auto* searchRow = new QWidget(face_);
    searchRow->setAutoFillBackground(true);
    QPalette sp = searchRow->palette();
    sp.setColor(QPalette::Window, ZelvarColors::bgInset());
    searchRow->setPalette(sp);
    auto* s = new QHBoxLayout(searchRow);
    s->setContentsMargins(10, 6, 10, 6);
    s->setSpacing(6);
    auto* glass = new SymbolView(QStringLiteral("magnifyingglass"), 11, QFont::Normal, searchRow);
    glass->setColor(ColorRef(&ThemePalette::textDisabled));
    s->addWidget(glass);
    search_ = EffectsKit::searchField(QStringLiteral("Search..."), 12, searchRow);
    search_->setText(QString::fromStdString(pluginSearch_));
    s->addWidget(search_, 1);
    auto* clear = new HeaderButton(QString(QChar(0x00D7)), 16, 10, searchRow);
    clear->setToolTip(QStringLiteral("Clear search"));
    clearSearch_ = clear;
    s->addWidget(clear);
    v->addWidget(searchRow);

    auto* strip = new QWidget(face_);
    auto* c = new QHBoxLayout(strip);
    c->setContentsMargins(8, 6, 8, 6);
    c->setSpacing(4);
    SegmentButton::Look look;
    look.fontSize = 9;
    look.boldAlways = false;
    look.selectedFill = 0.1;
    look.cornerRadius = 3;
    look.padding = QMarginsF(7, 4, 7, 4);
    look.dimWhenIdle = true;
    for (PluginCategory cat : kPluginCategories) {
        auto* chip = new SegmentButton(rawValue(cat).toUpper(), look, strip);
        chip->setCheckable(true);
        chip->setChecked(cat == pluginCategory_);
        connect(chip, &QAbstractButton::clicked, this, [this, cat] {
            pluginCategory_ = cat;
            for (size_t i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(kPluginCategories[i] == cat);
            rebuildList();
        });
        chips_.push_back(chip);
        c->addWidget(chip);
    }
    c->addStretch(1);
    auto* stripScroll = new QScrollArea(face_);
    stripScroll->setWidget(strip);
    stripScroll->setWidgetResizable(true);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setFixedHeight(strip->sizeHint().height());
    v->addWidget(stripScroll);

    listBox_ = new QWidget(face_);
    auto* lv = new QVBoxLayout(listBox_);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(1);
    v->addWidget(listBox_);
    v->addStretch(1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        pluginSearch_ = t.toStdString();
        rebuildList();
    });
    connect(clear, &QAbstractButton::clicked, this, [this] { search_->clear(); });
    layout()->addWidget(face_);
    rebuildList();
    face_->show();
}

void PluginPanelView::rebuildList()
{
    if (!listBox_) return;
    for (QAbstractButton* r : rows_) delete r;
    rows_.clear();
    const auto list = inlinePlugins();
    for (const PluginEntry& e : list) {
        const auto runs = PluginCatalogue::engineEffect(e);
        auto* row = new EffectRow(e, runs.has_value(), listBox_);
        if (runs) {
            const std::string name = *runs, id = e.id;
            connect(row, &QAbstractButton::clicked, this, [this, name, id] {
                // Leaves through the panel state, which may rebuild this face.
                QMetaObject::invokeMethod(this, [this, name, id] { panel_.selectEffect(name, nodeIdFor(id)); },
                                          Qt::QueuedConnection);
            });
        }
        listBox_->layout()->addWidget(row);
        row->show();
        rows_.push_back(row);
    }
    count_->setText(QString::number(list.size()));
    clearSearch_->setVisible(!pluginSearch_.empty());
}

} // namespace zv
