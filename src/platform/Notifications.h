#pragma once
// The application's notification hub: one signal per notification name, each carrying the
// posted object (a tab id, a path, or nothing). Lives on the main thread; posting from another
// thread is delivered there, queued.
#include <QObject>
#include <QString>
#include <QVariant>

namespace zv {

class Notifications : public QObject {
    Q_OBJECT
public:
    static Notifications& shared();

    // Posts by name; false for an unknown name. Safe from any thread.
    bool post(const QString& name, const QVariant& object = {});
    // Every notification name the hub knows.
    static QStringList names();

signals:
    void zelvarShowSettings(const QVariant& object);
    void zelvarOpenFile(const QVariant& object);
    void zelvarSaveProject(const QVariant& object);
    void zelvarSaveProjectAs(const QVariant& object);
    void zelvarLoadProject(const QVariant& object);
    void zelvarBounce(const QVariant& object);
    void zelvarMidiLearn(const QVariant& object);
    void zelvarSwitchTab(const QVariant& tabId);
    void zelvarSelectInstrumentTrack(const QVariant& object);
    void zelvarSetupTemplate(const QVariant& object);
    void zelvarCaptureGallery(const QVariant& object);
    void selectLibraryTab(const QVariant& object);
    void libraryNextTrack(const QVariant& object);
    void switchConsciousnessTab(const QVariant& object);
    void openSimpleSynthFullView(const QVariant& object);
    void openUniversalSynthFullView(const QVariant& object);
    void openFullArpEditor(const QVariant& object);
    void openFullDrumMachine(const QVariant& object);
    void openSculptorFullView(const QVariant& object);
    void zvAudioDeviceListChanged(const QVariant& object);
    void zvAudioDeviceDied(const QVariant& object);
    void zvAudioDeviceSampleRateChanged(const QVariant& object);

private:
    Notifications() = default;
};

} // namespace zv
