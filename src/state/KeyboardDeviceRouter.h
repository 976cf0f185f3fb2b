#pragma once
// Tells whether a key press came from the computer keyboard set aside as an instrument
// keyboard, by the sender id of the device that typed it. The designation is learned from the
// next key pressed after learning is armed, or made automatically when a known keyboard model is
// attached: the first keyboard to type is the ordinary one, the next different one becomes the
// instrument keyboard. It is kept in the settings ("instrKbdSender", "instrKbdName"). A key
// without a sender id (the window system does not tell keyboards apart) is never an instrument
// key; the router then says once that it cannot work here.
#include <cstdint>
#include <set>
#include <string>

namespace zv {

class KeyboardDeviceRouter {
public:
    // The one router, created on first use with the stored designation.
    static KeyboardDeviceRouter& shared();

    // `inputDevices`: the kernel's input device list, searched once for the known model.
    explicit KeyboardDeviceRouter(const std::string& inputDevices = "/proc/bus/input/devices");

    // While true, the next key press designates its keyboard.
    bool isLearning = false;
    // Whether the known model was attached when the router was made.
    bool targetFound = false;
    std::set<int64_t> seenSenderIDs;
    int64_t primarySenderID = 0;
    // Waiting for a second keyboard to type.
    bool autoLearnActive = false;

    // Whether the key with this sender id (0: none) came from the designated keyboard; learns
    // the sender while learning is armed and performs the automatic designation. A key without a
    // sender ends learning without a designation, so that an armed learn never holds the keyboard.
    // `senderName`, the keyboard's name where the window system gives it, lets the automatic
    // designation take the known model by its name instead of by the order keyboards type in: a
    // named keyboard of another make (the ordinary one, a virtual one that other programs type
    // through) is never designated.
    bool checkEvent(int64_t senderId, const std::string& senderName = {});

    int64_t designatedSenderID() const;
    std::string designatedName() const;

    // Whether a device in that list has a name containing `name` (any letter case).
    static bool hasKeyboard(const std::string& inputDevices, const std::string& name);

private:
    void designate(int64_t senderId, const std::string& label);
    bool reportedNoSender_ = false;
};

} // namespace zv
