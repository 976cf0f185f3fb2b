#pragma once
// The main window's answers to the commands posted from elsewhere: the menus' open, save,
// load, bounce, settings and gallery items, tab switches asked for by the engine, MIDI pads,
// instrument tracks and project templates. It also silences the computer keyboard's notes when
// the application comes back to the front (their releases may have gone to another program)
// and when it loses the keyboard. Lives as long as the window's content.
#include <QObject>
#include <QVariant>

#include <functional>
#include <string>

namespace zv {

class ContentViewState;
class EngineState;

class ContentViewNotificationHandlers : public QObject {
    Q_OBJECT
public:
    struct WindowActions {
        std::function<void()> openAudioFile;
        std::function<void()> saveProject;
        std::function<void()> captureGallery;
        std::function<void()> releaseHeldNotes; // the window lost the keyboard
    };

    ContentViewNotificationHandlers(EngineState& engine, ContentViewState& view, WindowActions actions,
                                    QObject* parent = nullptr);

    // The handlers, called by the hub's signals (public for the tests).
    void applicationBecameActive();
    void switchTab(const QVariant& object);
    void switchConsciousnessTab(const QVariant& object);
    void selectInstrumentTrack(const QVariant& object);
    void setupTemplate(const QVariant& object);

    // The panel that shows an instrument type of a track ("drums", "synth" …); empty: none.
    static std::string tabForInstrumentType(const std::string& type);

private:
    EngineState& engine_;
    ContentViewState& view_;
    WindowActions actions_;
};

} // namespace zv
