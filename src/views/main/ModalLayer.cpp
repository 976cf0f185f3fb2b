#include "views/main/ModalLayer.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QVariantAnimation>

#include "views/main/DropOverlay.h"
#include "views/main/FramedModal.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using F = ViewFieldId;
constexpr int dropLayer = 1, factoryLayer = 6, keyboardLayer = 12;

// A full-window layer holding one view.
class ViewLayer : public QWidget {
public:
    ViewLayer(QWidget* view, QWidget* host) : QWidget(host), view_(view) {
        view->setParent(this);
        setGeometry(host->rect());
    }
    QWidget* view() const { return view_; }
    // A control kept in the top-trailing corner, 12 points in.
    void setCorner(QWidget* corner) {
        corner_ = corner;
        placeCorner();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        view_->setGeometry(rect());
        placeCorner();
    }

private:
    void placeCorner() {
        if (corner_) corner_->move(width() - 12 - corner_->width(), 12);
    }

    QWidget* view_;
    QWidget* corner_ = nullptr;
};

} // namespace

const std::array<ModalLayer::LayerDef, ModalLayer::layerCount>& ModalLayer::layers() {
    static const std::array<LayerDef, layerCount> defs{{
        {1, F::isDropTargeted, "", {}, nullptr, nullptr},
        {2, F::showSettings, "SettingsPanelView", {540, 420}, "gearshape.fill", "Settings"},
        {3, F::showPluginBrowser, "PluginBrowserView", {1000, 700}, "puzzlepiece.extension.fill", "Plugin Browser"},
        {4, F::showSampleBrowser, "SampleBrowserView", {540, 420}, "waveform.badge.magnifyingglass", "Sample Browser"},
        {5, F::showFeaturesPanel, "FeaturesPanelView", {}, nullptr, nullptr},
        {6, F::showPFactoryPanel, "PFactoryPanelView", {}, nullptr, nullptr},
        {7, F::showIdeasPanel, "IdeasPanelView", {}, nullptr, nullptr},
        {8, F::showFeatureShowcase, "FeatureShowcaseView", {}, nullptr, nullptr},
        {9, F::showTestMap, "TestMapView", {}, nullptr, nullptr},
        {10, F::showBugMap, "BugMapView", {}, nullptr, nullptr},
        {11, F::showBounceSheet, "BounceView", {420, 340}, nullptr, nullptr},
        {12, F::showKeyboardOverlay, "keyboardShortcutsOverlay", {}, nullptr, nullptr},
        {13, F::showMatrixPanel, "matrixPanelOverlay", {}, nullptr, nullptr},
    }};
    return defs;
}

const std::vector<ViewFieldId>& ModalLayer::escapeOrder() {
    static const std::vector<ViewFieldId> order{
        F::showFeatureShowcase, F::showMatrixPanel,   F::showBounceSheet,    F::showBugMap,
        F::showTestMap,         F::showIdeasPanel,    F::showPFactoryPanel,  F::showFeaturesPanel,
        F::showSettings,        F::showPluginBrowser, F::showSampleBrowser,  F::showKeyboardOverlay,
    };
    return order;
}

std::vector<QString> ModalLayer::panelTypes() {
    std::vector<QString> types;
    for (const LayerDef& l : layers())
        if (*l.panel) types.push_back(QString::fromLatin1(l.panel));
    types.push_back(QStringLiteral("PFactoryMetalView"));
    return types;
}

ModalLayer::ModalLayer(QWidget* host, ContentViewState& view, EngineState& engine, const PanelRegistry& registry,
                       std::function<void(const std::string&)> featureAction)
    : QObject(host), host_(host), view_(view), engine_(engine), registry_(registry),
      featureAction_(std::move(featureAction)) {
    host->installEventFilter(this);
    connect(&view_, &ContentViewState::fieldChanged, this, [this](ViewFieldId f) {
        for (const LayerDef& l : layers())
            if (l.flag == f) sync(l.index);
        // The factory panel's form is chosen while it is open.
        if (f == F::showPFactoryDeclarative && widgets_[factoryLayer]) {
            delete widgets_[factoryLayer];
            sync(factoryLayer);
        }
    });
    for (const LayerDef& l : layers()) sync(l.index);
}

ViewField<bool>& ModalLayer::flag(ViewFieldId id) {
    switch (id) {
    case F::isDropTargeted: return view_.isDropTargeted;
    case F::showSettings: return view_.showSettings;
    case F::showPluginBrowser: return view_.showPluginBrowser;
    case F::showSampleBrowser: return view_.showSampleBrowser;
    case F::showFeaturesPanel: return view_.showFeaturesPanel;
    case F::showPFactoryPanel: return view_.showPFactoryPanel;
    case F::showIdeasPanel: return view_.showIdeasPanel;
    case F::showFeatureShowcase: return view_.showFeatureShowcase;
    case F::showTestMap: return view_.showTestMap;
    case F::showBugMap: return view_.showBugMap;
    case F::showBounceSheet: return view_.showBounceSheet;
    case F::showKeyboardOverlay: return view_.showKeyboardOverlay;
    case F::showMatrixPanel: return view_.showMatrixPanel;
    default: break;
    }
    Q_UNREACHABLE();
}

QWidget* ModalLayer::layer(int index) const {
    return index >= 1 && index <= layerCount ? widgets_[index].data() : nullptr;
}

bool ModalLayer::closeTop() {
    for (ViewFieldId id : escapeOrder()) {
        ViewField<bool>& f = flag(id);
        if (!f.get()) continue;
        f.set(false);
        if (id == F::showKeyboardOverlay) view_.showKeyHints.set(false);
        return true;
    }
    return false;
}

void ModalLayer::sync(int index) {
    const LayerDef& def = layers()[std::size_t(index - 1)];
    const bool present = flag(def.flag).get();
    if (present == bool(widgets_[index])) return;
    if (!present) {
        delete widgets_[index];
    } else {
        widgets_[index] = build(def);
        if (widgets_[index]) widgets_[index]->show();
    }
    restack();
}

QWidget* ModalLayer::build(const LayerDef& def) {
    if (def.index == dropLayer) {
        auto* overlay = new DropOverlay(host_);
        overlay->setGeometry(host_->rect());
        return overlay;
    }
    ViewField<bool>& presented = flag(def.flag);
    PanelContext context{.engine = engine_, .view = view_, .tab = view_.rightTab.get(),
                         .isPresented = presented.binding(), .featureAction = featureAction_};
    if (!def.card.isEmpty()) {
        QWidget* hosted = registry_.build(QString::fromLatin1(def.panel), context);
        const FramedModal::Frame frame{def.card, def.symbol ? QString::fromLatin1(def.symbol) : QString(),
                                      def.title ? QString::fromLatin1(def.title) : QString()};
        return new FramedModal(frame, hosted, [&presented] { presented.set(false); }, host_);
    }
    if (def.index == factoryLayer) {
        if (!view_.showPFactoryDeclarative.get()) {
            QWidget* metal = registry_.build(QStringLiteral("PFactoryMetalView"), context);
            return metal ? new ViewLayer(metal, host_) : nullptr;
        }
        QWidget* panel = registry_.build(QString::fromLatin1(def.panel), context);
        if (!panel) return nullptr;
        auto* layer = new ViewLayer(panel, host_);
        // Switches back to the drawn form, leaving the panel open.
        auto* back = new QPushButton(QStringLiteral("Back to Metal"), layer);
        back->setFont(ZelvarFonts::system(11, QFont::DemiBold, FontDesign::monospaced));
        QPalette orange = back->palette();
        orange.setColor(QPalette::ButtonText, QColor(255, 149, 0));
        back->setPalette(orange);
        back->adjustSize();
        layer->setCorner(back);
        QObject::connect(back, &QPushButton::clicked, this, [this] { view_.showPFactoryDeclarative.set(false); });
        return layer;
    }
    QWidget* viewWidget = registry_.build(QString::fromLatin1(def.panel), context);
    if (!viewWidget) return nullptr;
    auto* layer = new ViewLayer(viewWidget, host_);
    if (def.index == keyboardLayer) {
        // Fades in over 0.15 s.
        auto* fade = new QGraphicsOpacityEffect(layer);
        fade->setOpacity(0);
        layer->setGraphicsEffect(fade);
        auto* animation = new QVariantAnimation(layer);
        animation->setDuration(150);
        animation->setEasingCurve(easeOutCurve());
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, fade, [fade](const QVariant& v) { fade->setOpacity(v.toReal()); });
        connect(animation, &QVariantAnimation::finished, layer, [layer] { layer->setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return layer;
}

void ModalLayer::restack() {
    for (int i = 1; i <= layerCount; ++i)
        if (widgets_[i]) widgets_[i]->raise();
    emit restacked();
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize)
        for (int i = 1; i <= layerCount; ++i)
            if (widgets_[i] && !qobject_cast<FramedModal*>(widgets_[i])) widgets_[i]->setGeometry(host_->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace zv
