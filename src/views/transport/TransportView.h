#pragma once
// The transport bar across the top of the main window: a 58-point main row (the wordmark, the
// transport and punch controls, the undo and redo control, the demo button, the tempo, time
// signature and position readouts, and the toggles row) over the panel tab switcher. It reads
// the engine state and calls its operations; the main window's panel state reaches it through
// TransportBindings. It also holds the tab tables other views use: the accent colour of a tab
// and the mapping between tabs and native instruments.
#include <QColor>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineTypes.h"
#include "views/transport/TransportBindings.h"
#include "views/theme/ZelvarColors.h"

class QHBoxLayout;

namespace zv {

class EngineState;
class DemoButton;
class PanelTabSwitcher;
class TogglesRow;
class TransportCluster;
class TransportReadouts;

class TransportView : public QWidget {
    Q_OBJECT
public:
    static constexpr int mainRowHeight = 58;

    TransportView(EngineState& state, TransportBindings::Set bindings, QWidget* parent = nullptr);

    // The main window's view state, read and written through the bindings the bar was given.
    TransportBindings& bindings() const { return *bindings_; }
    // The undo and redo control, placed after the transport cluster.
    void setUndoRedoView(QWidget* view);

    TransportCluster* cluster() const { return cluster_; }
    DemoButton* demoButton() const { return demo_; }
    TransportReadouts* readouts() const { return readouts_; }
    TogglesRow* togglesRow() const { return toggles_; }
    PanelTabSwitcher* tabSwitcher() const { return tabs_; }

    // ---- the tab tables -----------------------------------------------------------------------
    struct TabRow {
        std::string id;   // the right-hand panel's tab id
        QString icon;     // drawn by TabIconCanvas
        QString label;    // the tooltip
    };
    // The switcher's 53 tabs in order.
    static const std::vector<TabRow>& tabRow();
    // "VOCAL" and "ARP" by member id; the members of a group stand together in tabRow.
    static const std::map<std::string, std::string>& tabGroupKey();
    // Display texts of the tabs' keyboard shortcuts.
    static const std::map<std::string, QString>& tabKeyHints();
    // Tabs whose button opens another tab.
    static const std::map<std::string, std::string>& tabRedirects();
    // The rows from `from` on while they carry the group key `key`.
    static std::vector<TabRow> groupMembers(std::size_t from, const std::string& key);
    // A tab's accent colour ("mac": the theme's accent as it is now); none for other ids.
    static std::optional<QColor> tabAccentColor(const std::string& id);
    // The same as a colour a widget keeps (the theme's accent follows theme switches).
    static std::optional<ColorRef> tabAccent(const std::string& id);
    // The tab's accent, or the theme's accent.
    static QColor switcherAccentColor(const std::string& id);
    static std::optional<ForthInstrument> instrumentForTabId(const std::string& id);
    static std::optional<std::string> tabIdForInstrument(ForthInstrument instrument);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EngineState& state_;
    TransportBindings* bindings_;
    QWidget* mainRow_;
    QHBoxLayout* undoRedoSlot_;
    TransportCluster* cluster_;
    DemoButton* demo_;
    TransportReadouts* readouts_;
    TogglesRow* toggles_;
    PanelTabSwitcher* tabs_;
};

} // namespace zv
