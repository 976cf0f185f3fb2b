#pragma once
// Which physical keyboard typed a key, on X11. Qt delivers every key through the one core
// keyboard; the X server's input extension (XInput 2) still tells the source device of each
// key in its raw key events. This layer listens to them on the application's own X connection
// (a native event filter that consumes nothing), keeps the last few, and answers for a Qt key
// event which keyboard it came from, with the device's name.
//
// The sender id handed on is made from the device's name (and its place among keyboards of the
// same name), not from the X server's device number: the number changes when a keyboard is
// plugged in again or the server restarts, while a designation kept in the settings must go on
// naming the same keyboard.
//
// Elsewhere (Wayland, offscreen, an X server without XInput 2) the layer is not installed and
// keys carry no sender.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QKeyEvent;

namespace zv {

class X11KeyboardSources : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // One input device as the X server lists it.
    struct Device {
        int id = 0;
        QString name;
        bool keyboard = false; // a keyboard attached to the core keyboard
    };
    // The keyboard that typed a key; sender 0: not known.
    struct Source {
        int64_t sender = 0;
        QString name;
    };

    // Installs the layer on the application's X connection, once; false (and nothing installed)
    // where the platform is not X11 or the server lacks XInput 2.
    static bool install();
    // The installed layer; null where none is.
    static X11KeyboardSources* installed();

    // Without an X connection: fed by setDevices and noteKey (the tests, and the filter itself).
    X11KeyboardSources() = default;
    ~X11KeyboardSources() override;

    void setDevices(std::vector<Device> devices);
    // A raw key event: the source device, the X key code, the server time.
    void noteKey(int deviceId, uint32_t keycode, uint32_t time, bool press);

    // The keyboard that typed this key event (a press, its shortcut check or a release).
    Source sourceOf(const QKeyEvent& e);
    Source sourceOf(uint32_t keycode, uint32_t time, bool press);
    // The keyboard with this X device number; sender 0 for a device not listed.
    Source sourceOfDevice(int deviceId);

    // The sender id of the `ordinal`-th keyboard (from 0, by device number) named `name`:
    // non-zero, and the same for the same name and place on every run.
    static int64_t senderId(const QString& name, int ordinal);

    const std::vector<Device>& devices() const { return devices_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct RawKey {
        int device = 0;
        uint32_t keycode = 0;
        uint32_t time = 0;
        bool press = false;
    };
    bool select();
    void queryDevices();

    std::vector<Device> devices_;
    std::array<RawKey, 32> recent_{};
    std::size_t next_ = 0;
    // Set when the server's device list changed; the list is read again before the next answer.
    bool devicesStale_ = false;
    void* connection_ = nullptr; // xcb_connection_t, when listening to a server
    uint8_t opcode_ = 0;         // the input extension's major opcode
};

} // namespace zv
