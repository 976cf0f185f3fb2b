#pragma once
// The window's modal layer: the sheets and overlays its presentation flags open, each present
// exactly while its flag is true, any number at once, a later one above an earlier one, all
// over the transport bar and the content area. Four are framed cards over a scrim (settings,
// plug-in browser, sample browser, bounce); the feature catalogue, factory reference, ideas
// board, showcase, test and issue maps and the two keyboard overlays are views that draw their
// own backdrop; the drop highlight lets every click through. A view not built yet opens no
// layer (its flag still closes with Escape).
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "views/main/ContentViewState.h"
#include "views/main/PanelRegistry.h"

namespace zv {

class EngineState;

class ModalLayer : public QObject {
    Q_OBJECT
public:
    static constexpr int layerCount = 13;

    struct LayerDef {
        int index;          // 1…13, bottom first
        ViewFieldId flag;   // present while true
        const char* panel;  // the view shown (the hosted view of a framed card)
        QSize card;         // framed cards only
        const char* symbol; // framed cards with a header
        const char* title;
    };
    static const std::array<LayerDef, layerCount>& layers();
    // The flags Escape clears, one per press, first set first.
    static const std::vector<ViewFieldId>& escapeOrder();
    // Every view type the layer names.
    static std::vector<QString> panelTypes();

    ModalLayer(QWidget* host, ContentViewState& view, EngineState& engine, const PanelRegistry& registry,
               std::function<void(const std::string&)> featureAction);

    // The widget of layer `index` (1…13) while it is present, else null.
    QWidget* layer(int index) const;
    // Clears the first flag of escapeOrder() that is set; false when none was.
    bool closeTop();

signals:
    // The layers present changed (the owner restacks what lies above them).
    void restacked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewField<bool>& flag(ViewFieldId id);
    void sync(int index);
    QWidget* build(const LayerDef& def);
    void restack();

    QWidget* host_;
    ContentViewState& view_;
    EngineState& engine_;
    const PanelRegistry& registry_;
    std::function<void(const std::string&)> featureAction_;
    std::array<QPointer<QWidget>, layerCount + 1> widgets_{};
};

} // namespace zv
