#pragma once
// The right-hand insert panel: with no effect shown, the built-in insert effects with a search
// field and category chips (a click loads the effect into insert slot 0); with one shown, its
// name, bypass / remove / close buttons and a grid of parameter knobs. The shown effect lives
// in the window's PluginPanelState; this view holds only its search text and category.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "views/effects/PluginEntry.h"

class QLineEdit;
class QAbstractButton;
class QLabel;

namespace zv {

class EngineState;
class PluginPanelState;
class EffectParamKnob;
class SegmentButton;

class PluginPanelView : public QWidget {
    Q_OBJECT
public:
    PluginPanelView(EngineState& engine, PluginPanelState& panelState, std::function<void()> onBrowse = {},
                    QWidget* parent = nullptr);

    // Connects the panel state's callbacks to the engine (done each time the panel shows).
    void wireEngineCallbacks();
    void setParam(int64_t paramIndex, float value);
    void toggleBypass();
    void removeEffect();
    void closePanel();

    // The list face's rows in order, and whether an entry can be loaded.
    std::vector<PluginEntry> inlinePlugins() const;
    static uint32_t nodeIdFor(const std::string& entryId);

    // Children, for tests and the screenshot.
    QLineEdit* searchField() const { return search_; }
    QAbstractButton* clearSearchButton() const { return clearSearch_; }
    const std::vector<SegmentButton*>& categoryChips() const { return chips_; }
    const std::vector<QAbstractButton*>& effectRows() const { return rows_; }
    QLabel* countLabel() const { return count_; }
    const std::vector<EffectParamKnob*>& knobs() const { return knobs_; }
    QAbstractButton* bypassButton() const { return bypass_; }
    QAbstractButton* removeButton() const { return remove_; }
    QAbstractButton* closeButton() const { return close_; }
    bool showsEffect() const;

    std::function<void()> onBrowse;

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    void rebuildList();
    void buildListFace();
    void buildEffectFace();
    void clearFace();

    EngineState& engine_;
    PluginPanelState& panel_;
    std::string pluginSearch_;
    PluginCategory pluginCategory_ = PluginCategory::all;
    bool showingEffect_ = false;

    QWidget* face_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAbstractButton* clearSearch_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* listBox_ = nullptr;
    std::vector<SegmentButton*> chips_;
    std::vector<QAbstractButton*> rows_;
    std::vector<EffectParamKnob*> knobs_;
    QAbstractButton* bypass_ = nullptr;
    QAbstractButton* remove_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

} // namespace zv
