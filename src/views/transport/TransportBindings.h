#pragma once
// The main window's view state that the transport bar reads and writes: the right-hand tab,
// the panel mode and the flags of the side panels, overlays and sheets. The main window owns
// the values; the bar holds one of these, either its own or the main window's (setBindings), and
// every write goes through it so both sides see each change.
#include <QObject>

#include <array>
#include <string>

namespace zv {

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

    explicit TransportBindings(QObject* parent = nullptr) : QObject(parent) {}

    const std::string& rightTab() const { return rightTab_; }
    void setRightTab(const std::string& tab) {
        if (tab == rightTab_) return;
        rightTab_ = tab;
        emit rightTabChanged(rightTab_);
        emit changed();
    }

    bool flag(Flag f) const { return flags_[std::size_t(f)]; }
    void setFlag(Flag f, bool on) {
        if (flags_[std::size_t(f)] == on) return;
        flags_[std::size_t(f)] = on;
        emit flagChanged(f, on);
        emit changed();
    }
    void toggle(Flag f) { setFlag(f, !flag(f)); }

    bool showKeyHints() const { return flag(Flag::showKeyHints); }

signals:
    void rightTabChanged(const std::string& tab);
    void flagChanged(zv::TransportBindings::Flag flag, bool on);
    // After any change.
    void changed();

private:
    std::string rightTab_ = "audio-library";
    std::array<bool, flagCount> flags_{};
};

} // namespace zv
