#pragma once
// The main window's presentation state: which panel is shown and how, the dividers, the modal
// flags, the selected track and the note keyboard. The root view owns it for the life of the
// window's content and hands bindings of its fields to the views that read or change them;
// everything that must reach the engine goes through EngineState. A field announces a change
// only when its value really changes, so writing the value it already has triggers nothing.
#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

#include "views/main/Binding.h"

namespace zv {

// The fields by name, for watching.
enum class ViewFieldId {
    splitRatio,
    isDraggingSplit,
    isDividerHovered,
    rightPanelWidth,
    isDraggingRightPanel,
    isRightDividerHovered,
    rightTab,
    showSettings,
    showPluginBrowser,
    showSampleBrowser,
    showFeaturesPanel,
    showPFactoryPanel,
    showPFactoryDeclarative,
    showIdeasPanel,
    showKeyHints,
    showTestMap,
    showBugMap,
    showAutomation,
    showBounceSheet,
    showFeatureShowcase,
    selectedTrackIndex,
    isDropTargeted,
    heldMidiNotes,
    midiKeyboardEnabled,
    showKeyboardOverlay,
    showMatrixPanel,
    panelMode,
    isRebuilding,
};

class ViewFieldOwner {
public:
    virtual void announce(ViewFieldId field) = 0;
    // Runs `action` in `context` after each change of `field`.
    virtual QMetaObject::Connection watch(ViewFieldId field, QObject* context, std::function<void()> action) = 0;

protected:
    ~ViewFieldOwner() = default;
};

// One field: read freely, change through set(), hand out binding().
template <class T>
class ViewField {
public:
    ViewField(ViewFieldOwner* owner, ViewFieldId id, T initial = T{})
        : owner_(owner), id_(id), value_(std::move(initial)) {}
    ViewField(const ViewField&) = delete;
    ViewField& operator=(const ViewField&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    ViewFieldId id() const { return id_; }

    // False (and no announcement) when the value is unchanged.
    bool set(T v) {
        if (v == value_) return false;
        value_ = std::move(v);
        owner_->announce(id_);
        return true;
    }
    ViewField& operator=(T v) {
        set(std::move(v));
        return *this;
    }

    Binding<T> binding() {
        return Binding<T>([this] { return value_; }, [this](const T& v) { set(v); },
                          [this](QObject* context, std::function<void()> action) {
                              return owner_->watch(id_, context, std::move(action));
                          });
    }

private:
    ViewFieldOwner* owner_;
    ViewFieldId id_;
    T value_;
};

class ContentViewState : public QObject, public ViewFieldOwner {
    Q_OBJECT
public:
    using F = ViewFieldId;

    explicit ContentViewState(QObject* parent = nullptr) : QObject(parent) {}

    ViewField<double> splitRatio{this, F::splitRatio, 0.55};
    ViewField<bool> isDraggingSplit{this, F::isDraggingSplit};
    ViewField<bool> isDividerHovered{this, F::isDividerHovered};
    ViewField<double> rightPanelWidth{this, F::rightPanelWidth, 380};
    ViewField<bool> isDraggingRightPanel{this, F::isDraggingRightPanel};
    ViewField<bool> isRightDividerHovered{this, F::isRightDividerHovered};
    ViewField<std::string> rightTab{this, F::rightTab, "audio-library"};
    ViewField<bool> showSettings{this, F::showSettings};
    ViewField<bool> showPluginBrowser{this, F::showPluginBrowser};
    ViewField<bool> showSampleBrowser{this, F::showSampleBrowser};
    ViewField<bool> showFeaturesPanel{this, F::showFeaturesPanel};
    ViewField<bool> showPFactoryPanel{this, F::showPFactoryPanel};
    // Which form of the factory reference panel opens: true the widget form, false the drawn one.
    ViewField<bool> showPFactoryDeclarative{this, F::showPFactoryDeclarative};
    ViewField<bool> showIdeasPanel{this, F::showIdeasPanel};
    ViewField<bool> showKeyHints{this, F::showKeyHints};
    ViewField<bool> showTestMap{this, F::showTestMap};
    ViewField<bool> showBugMap{this, F::showBugMap};
    // The automation lane under the timeline.
    ViewField<bool> showAutomation{this, F::showAutomation};
    ViewField<bool> showBounceSheet{this, F::showBounceSheet};
    ViewField<bool> showFeatureShowcase{this, F::showFeatureShowcase};
    // Index into EngineState::tracks; absent: no track chosen.
    ViewField<std::optional<uint32_t>> selectedTrackIndex{this, F::selectedTrackIndex};
    // A file drag hovers over the window.
    ViewField<bool> isDropTargeted{this, F::isDropTargeted};
    // Notes held on the computer keyboard's note keys.
    ViewField<std::set<uint8_t>> heldMidiNotes{this, F::heldMidiNotes};
    ViewField<bool> midiKeyboardEnabled{this, F::midiKeyboardEnabled};
    ViewField<bool> showKeyboardOverlay{this, F::showKeyboardOverlay};
    ViewField<bool> showMatrixPanel{this, F::showMatrixPanel};
    // False: a panel with a full-width form covers the content area; true: it stays in the
    // right-hand panel beside the waveform.
    ViewField<bool> panelMode{this, F::panelMode};
    // A developer rebuild is running.
    ViewField<bool> isRebuilding{this, F::isRebuilding};

    // An object the window owns for the life of its content, created on first use (the
    // insert-effect panel's state is one): every call returns the same instance.
    template <class T>
    T& owned() {
        std::shared_ptr<void>& slot = owned_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    void announce(ViewFieldId field) override { emit fieldChanged(field); }
    QMetaObject::Connection watch(ViewFieldId field, QObject* context, std::function<void()> action) override;

signals:
    void fieldChanged(zv::ViewFieldId field);

private:
    std::map<std::type_index, std::shared_ptr<void>> owned_;
};

} // namespace zv
