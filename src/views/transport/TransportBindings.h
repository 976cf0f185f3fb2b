#pragma once
// The main window's view state that the transport bar reads and writes: the right-hand tab,
// the panel mode and the flags of the side panels, overlays and sheets. The main window owns
// the values and hands the bar bindings of them; this object reads and writes through those
// bindings and announces every change of any of them, whichever side made it.
#include <QObject>

#include <array>
#include <string>

#include "views/main/Binding.h"

namespace zv {

class ContentViewState;

class TransportBindings : public QObject {
    Q_OBJECT
public:
    enum class Flag {
        panelMode,
        showPluginBrowser,
        showFeaturesPanel,
        showPFactoryPanel,
        showIdeasPanel,
        showSettings,
        showTestMap,
        showBugMap,
        showKeyboardOverlay,
        showKeyHints,
    };
    static constexpr std::size_t flagCount = 10;

    // The bindings the bar is created with, flags in the order of Flag.
    struct Set {
        Binding<std::string> rightTab;
        std::array<Binding<bool>, flagCount> flags;
    };
    // The bindings of the main window's own fields.
    static Set of(ContentViewState& view);

    explicit TransportBindings(Set set, QObject* parent = nullptr);

    std::string rightTab() const { return set_.rightTab.get(); }
    void setRightTab(const std::string& tab) { set_.rightTab.set(tab); }
    bool flag(Flag f) const { return set_.flags[std::size_t(f)].get(); }
    void setFlag(Flag f, bool on) { set_.flags[std::size_t(f)].set(on); }
    void toggle(Flag f) { setFlag(f, !flag(f)); }
    bool showKeyHints() const { return flag(Flag::showKeyHints); }

signals:
    // After any change of the tab or a flag.
    void changed();

private:
    Set set_;
};

} // namespace zv
