#pragma once
// Tells whether a key press came from the computer keyboard set aside as an instrument
// keyboard, by the sender id of the device that typed it. The designation is learned from the
// next key pressed after learning is armed and kept in the settings ("instrKbdSender",
// "instrKbdName"). A key without a sender id (the X server gives one stream of key events for
// every keyboard, so every key here) is never an instrument key.
#include <cstdint>
#include <string>

namespace zv {

class KeyboardDeviceRouter {
public:
    // The one router, created on first use with the stored designation.
    static KeyboardDeviceRouter& shared();

    // While true, the next key press designates its keyboard.
    bool isLearning = false;

    // Whether the key with this sender id (0: none) came from the designated keyboard; learns
    // the sender while learning is armed. A key without a sender ends learning without a
    // designation, so that an armed learn never holds the keyboard.
    bool checkEvent(int64_t senderId);

    int64_t designatedSenderID() const;
    std::string designatedName() const;

    KeyboardDeviceRouter();
};

} // namespace zv
