#pragma once
// Friendly names for MIDI ports: a table of known controller families recognised by substrings
// of a port name (case-blind, first row wins), and the settings window's list of MIDI input
// sources. RtMidi gives ports by name only (no device, entity or manufacturer on Linux), so a
// device is its client: the sources of one client are listed once, under the first, labelled
// with their count.
#include <RtMidi.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zv {

struct MIDIDevicePattern {
    std::vector<std::string> namePatterns;
    std::vector<std::string> mfgPatterns;  // carried with the row; not compared
    std::string displayName;
    std::string brand;
};

struct MIDIDeviceIdentity {
    std::string displayName;
    std::string brand;
    std::string portLabel;
    bool operator==(const MIDIDeviceIdentity&) const = default;
};

struct MIDIDeviceEntry {
    int64_t id = 0;            // the source's index in the port list
    std::string name;          // the port's own name (without its client)
    std::string manufacturer;  // the recognised brand; empty when unknown
    std::string displayName;
    std::string portLabel;
    bool enabled = true;
    bool operator==(const MIDIDeviceEntry&) const = default;
};

// The 22 known families, in matching order.
const std::vector<MIDIDevicePattern>& knownMIDIDevices();

// (display name, brand, port label) of a port name; an unknown name gives (name, manufacturer, "").
MIDIDeviceIdentity identifyMIDIDevice(const std::string& name, const std::string& manufacturer);

// Sources the list leaves out by their port name.
const std::set<std::string>& skipMIDISourceNames();

// The input sources among RtMidi's port names (in their order): our own ports and the skipped
// names left out, one entry per client.
std::vector<MIDIDeviceEntry> midiSourceEntries(const std::vector<std::string>& portNames, RtMidi::Api api);

// The MIDI input sources of the machine now (JACK when a server answers, else ALSA).
std::vector<MIDIDeviceEntry> listMidiSources();

} // namespace zv
