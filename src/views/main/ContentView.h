#pragma once
// The root view of the main window. It owns the window's presentation state and lays out the
// transport bar over the content area (whose own layout is ContentArea's), the modal layer
// over both, the version stamp over that and the new-device banner over everything. It keeps
// EngineState's active panel, the cover flag and the instrument of the shown panel in step with
// the tab and the panel mode, selects the first track when one appears, sets the window font,
// takes dropped files, opens and saves through the file dialogs, captures the panel gallery
// and dispatches the ids the feature catalogue and showcase hand back.
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "views/main/ContentViewState.h"
#include "views/main/PanelRegistry.h"

class QFileDialog;

namespace zv {

class ContentArea;
class ContentViewNotificationHandlers;
class EngineState;
class KeyCommands;
class KeyMonitor;
class ModalLayer;
class NewDeviceBanner;
class VersionStamp;

class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(EngineState& engine, QWidget* parent = nullptr);
    ContentView(EngineState& engine, const PanelRegistry& registry, QWidget* parent = nullptr);
    ~ContentView() override;

    EngineState& engine() const { return engine_; }
    ContentViewState& state() { return state_; }
    const PanelRegistry& registry() const { return registry_; }

    ContentArea* contentArea() const { return area_; }
    QWidget* transportBar() const { return transport_; }
    ModalLayer* modalLayer() const { return modal_; }
    KeyMonitor* keyMonitor() const { return keys_; }
    KeyCommands* keyCommands() const { return commands_; }
    ContentViewNotificationHandlers* notificationHandlers() const { return notifications_; }
    VersionStamp* versionStamp() const { return stamp_; }
    NewDeviceBanner* newDeviceBanner() const { return banner_; }
    // The transport region's rectangle.
    QRect transportRect() const;

    // ---- Commands -----------------------------------------------------------------------------
    // Shows the open dialog (several audio files, or a project); returns at once.
    void openAudioFile();
    // Shows the save dialog for the project; returns at once.
    void saveProject();
    // Loads each dropped audio file (and a dropped project); the number of files taken.
    int handleFileDrop(const QList<QUrl>& urls);
    // Shows the gallery's twelve panels in turn and saves a screenshot of each; returns at once.
    void captureGallery();
    // One id of the feature catalogue or a view route of the showcase.
    void handleFeatureAction(const std::string& id);
    // Clears the topmost modal flag (the Escape order); false when none was set.
    bool closeTopModal();

    // The dialog last shown by openAudioFile or saveProject while it is open.
    QFileDialog* fileDialog() const;

    // Accepted extensions of dropped files, lower-case.
    static const std::vector<std::string>& droppedAudioExtensions();
    static constexpr const char* projectExtension = "zelvar";
    // The gallery's pages: tab id and file suffix.
    static const std::array<std::pair<const char*, const char*>, 12>& galleryPages();
    // Seconds between two gallery pages (1 by default; tests shorten it).
    void setGalleryStep(double seconds) { galleryStep_ = seconds; }
    // The screenshot the gallery takes of a page (the window's own by default).
    void setScreenshot(std::function<QString(QWidget*, const QString&)> shot) { screenshot_ = std::move(shot); }
    // The developer rebuild (Ctrl+R and the "rebuild-hmr" feature); nothing until one is
    // installed. It is given the call that says the build ended without a relaunch.
    using Rebuild = std::function<void(std::function<void()> failed)>;
    void setRebuildAndRelaunch(Rebuild rebuild) { rebuild_ = std::move(rebuild); }
    // Starts the rebuild unless one runs (isRebuilding).
    void rebuildAndRelaunch();

signals:
    // A gallery run finished with this many screenshots written.
    void galleryCaptured(int written);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void tabChanged();
    void panelModeChanged();
    void updateCover();
    void tracksChanged();
    void relayout();
    void restackTop();
    void openChosen(const QStringList& paths);
    // Loads an audio file into the waveform editor; false (and said so) when it is missing or not
    // audio. A decode that fails later is said so too.
    bool loadAudio(const QString& path);
    void reportOpenFailure(const std::string& text);

    EngineState& engine_;
    const PanelRegistry& registry_;
    ContentViewState state_;
    QWidget* transport_ = nullptr;
    ContentArea* area_ = nullptr;
    ModalLayer* modal_ = nullptr;
    KeyMonitor* keys_ = nullptr;
    KeyCommands* commands_ = nullptr;
    ContentViewNotificationHandlers* notifications_ = nullptr;
    VersionStamp* stamp_ = nullptr;
    NewDeviceBanner* banner_ = nullptr;
    QPointer<QFileDialog> dialog_;
    std::size_t trackCount_ = 0;
    double galleryStep_ = 1.0;
    bool galleryRunning_ = false;
    std::function<QString(QWidget*, const QString&)> screenshot_;
    Rebuild rebuild_;
};

} // namespace zv
