#pragma once
// Shared pieces of the main window's tests: a registry of stand-in panels (one for every type
// the window names, each a plain widget named after its type that remembers what it was given),
// an engine state that starts nothing, and a root view at a given size.
#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <memory>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/main/ContentArea.h"
#include "views/main/ContentView.h"
#include "views/main/PanelHost.h"
#include "views/main/PanelOverWaveform.h"
#include "views/main/PanelRegistry.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zv::test {

class StandIn : public QWidget {
public:
    StandIn(const QString& type, const PanelContext& c)
        : tab(c.tab), isPresented(c.isPresented), featureAction(c.featureAction) {
        setObjectName(type);
        setFocusPolicy(Qt::StrongFocus); // so that a wrapper's "never takes the focus" shows
        ++built[type];
    }
    QSize sizeHint() const override { return QSize(120, 30); }
    std::string tab;
    Binding<bool> isPresented;
    std::function<void(const std::string&)> featureAction;
    static inline std::map<QString, int> built;
};

// Every known type as a stand-in of class T.
template <class T = StandIn>
const PanelRegistry& standInRegistry() {
    static const PanelRegistry registry = [] {
        PanelRegistry::Table t;
        for (const QString& type : PanelRegistry::knownTypes())
            t[type] = [type](const PanelContext& c) { return new T(type, c); };
        return PanelRegistry(std::move(t));
    }();
    return registry;
}

inline QString typeOf(const QWidget* w) { return w ? w->objectName() : QString(); }

// The stand-in somewhere inside `root` (StandIn has no meta-object of its own, so findChild
// cannot tell it from other widgets).
inline StandIn* findStandIn(QObject* root) {
    if (!root) return nullptr;
    for (QObject* child : root->children()) {
        if (auto* s = dynamic_cast<StandIn*>(child)) return s;
        if (StandIn* s = findStandIn(child)) return s;
    }
    return nullptr;
}

// A root view on its own, shown at `size`, over an engine state that starts nothing.
class MainViewTest : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        // No audio host: an instrument's activation runs headless, the control link in the home.
        engine.audioHostLibraryName = "zv_audio_absent";
        engine.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    }
    void makeView(const PanelRegistry& registry = standInRegistry<>(), QSize size = QSize(1600, 1000)) {
        view = std::make_unique<ContentView>(engine, registry);
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view.reset();
        drainEvents();
        ThemeTest::TearDown();
    }
    ContentViewState& state() { return view->state(); }
    ContentArea& area() { return *view->contentArea(); }
    // A picture of the widget alone (no window background under it).
    static QImage renderBare(QWidget& w, qreal dpr) {
        QImage img((QSizeF(w.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
    // The right-hand panel's panel type and the full-width layer's, "" for none.
    QString rightPanel() { return typeOf(area().rightPanelContent()->panel()); }
    QString fullWidth() {
        PanelOverWaveform* l = area().fullWidthLayer();
        return l ? typeOf(l->content()->panel()) : QString();
    }
    void show(const std::string& tab, bool panelMode) {
        state().panelMode.set(panelMode);
        state().rightTab.set(tab);
    }

    EngineState engine{48000, 256};
    std::unique_ptr<ContentView> view;
};

} // namespace zv::test
