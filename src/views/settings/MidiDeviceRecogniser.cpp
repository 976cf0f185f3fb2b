#include "views/settings/MidiDeviceRecogniser.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "bridge/midi/MidiPorts.h"
#include "platform/Log.h"

namespace zv {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool isTrimmed(char c) { return c == ' ' || c == '-' || c == '_'; }

} // namespace

const std::vector<MIDIDevicePattern>& knownMIDIDevices() {
    static const std::vector<MIDIDevicePattern> table{
        {{"SINCO", "SMC-PAD", "M-VAVE", "m-vave", "SMC"}, {"Jieli"}, "M-VAVE SMC-PAD", "M-VAVE"},
        {{"STARRYPAD", "Starry"}, {"Jieli"}, "M-VAVE STARRYPAD", "M-VAVE"},
        {{"MIDI Mix", "MIDImix"}, {"Akai", "AKAI"}, "Akai MIDI Mix", "Akai"},
        {{"MPK Mini", "MPK mini"}, {"Akai"}, "Akai MPK Mini", "Akai"},
        {{"APC Key"}, {"Akai"}, "Akai APC Key 25", "Akai"},
        {{"MPC"}, {"Akai"}, "Akai MPC", "Akai"},
        {{"Launch Control", "LCXL"}, {"Novation", "Focusrite"}, "Novation Launch Control XL", "Novation"},
        {{"Launchpad"}, {"Novation", "Focusrite"}, "Novation Launchpad", "Novation"},
        {{"Launchkey"}, {"Novation", "Focusrite"}, "Novation Launchkey", "Novation"},
        {{"KeyLab", "Keylab"}, {"Arturia"}, "Arturia KeyLab", "Arturia"},
        {{"MiniLab", "Minilab"}, {"Arturia"}, "Arturia MiniLab", "Arturia"},
        {{"Keystep", "KeyStep"}, {"Arturia"}, "Arturia KeyStep", "Arturia"},
        {{"nanoKEY", "nanokey"}, {"Korg"}, "Korg nanoKEY", "Korg"},
        {{"nanoKONTROL", "nanokontrol"}, {"Korg"}, "Korg nanoKONTROL", "Korg"},
        {{"nanoPAD", "nanopad"}, {"Korg"}, "Korg nanoPAD", "Korg"},
        {{"Komplete Kontrol"}, {"Native Instruments"}, "NI Komplete Kontrol", "Native Instruments"},
        {{"Maschine"}, {"Native Instruments"}, "NI Maschine", "Native Instruments"},
        {{"Push"}, {"Ableton"}, "Ableton Push", "Ableton"},
        {{"Keystation"}, {"M-Audio"}, "M-Audio Keystation", "M-Audio"},
        {{"Oxygen"}, {"M-Audio"}, "M-Audio Oxygen", "M-Audio"},
        {{"X-Touch"}, {"Behringer"}, "Behringer X-Touch", "Behringer"},
        {{"Scarlett"}, {"Focusrite"}, "Focusrite Scarlett", "Focusrite"},
    };
    return table;
}

MIDIDeviceIdentity identifyMIDIDevice(const std::string& name, const std::string& manufacturer) {
    const std::string lowered = lower(name);
    for (const MIDIDevicePattern& row : knownMIDIDevices()) {
        const bool matches = std::any_of(row.namePatterns.begin(), row.namePatterns.end(), [&](const std::string& p) {
            return lowered.find(lower(p)) != std::string::npos;
        });
        if (!matches) continue;
        // The label: what follows the first pattern found, in the name's own case.
        std::string label = name;
        for (const std::string& p : row.namePatterns) {
            const auto at = lowered.find(lower(p));
            if (at == std::string::npos) continue;
            label = name.substr(at + p.size());
            break;
        }
        const auto first = std::find_if_not(label.begin(), label.end(), isTrimmed);
        const auto last = std::find_if_not(label.rbegin(), label.rend(), isTrimmed).base();
        label = first < last ? std::string(first, last) : std::string();
        if (label.empty()) label = "Main";
        return {row.displayName, row.brand, label};
    }
    return {name, manufacturer, ""};
}

const std::set<std::string>& skipMIDISourceNames() {
    static const std::set<std::string> names{"DAW Out"};
    return names;
}

std::vector<MIDIDeviceEntry> midiSourceEntries(const std::vector<std::string>& portNames, RtMidi::Api api) {
    using namespace midiports;
    std::map<std::string, int> portsOfClient;
    for (const std::string& full : portNames) ++portsOfClient[clientPart(full)];
    std::vector<MIDIDeviceEntry> out;
    std::set<std::string> listedClients;
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        const std::string& full = portNames[i];
        const std::string port = portPart(api, full);
        if (skipMIDISourceNames().count(port) || skipMIDISourceNames().count(full)) continue;
        if (isOwnPort(api, full, kOutputPortName) || isOwnPort(api, full, kInputPortName)) continue;
        const std::string client = clientPart(full);
        // A port without a client part is a device of its own.
        if (!client.empty() && !listedClients.insert(client).second) continue;
        MIDIDeviceEntry e;
        e.id = int64_t(i);
        e.name = port.empty() ? std::string("Unknown") : port;
        const MIDIDeviceIdentity id = identifyMIDIDevice(e.name, "");
        e.displayName = id.displayName;
        e.manufacturer = id.brand;
        e.portLabel = id.portLabel;
        if (const int n = client.empty() ? 1 : portsOfClient[client]; n > 1) e.portLabel = std::to_string(n) + " ports";
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<MIDIDeviceEntry> listMidiSources() {
    const RtMidi::Api api = midiports::preferredApi();
    std::vector<std::string> names;
    try {
        RtMidiIn in(api, "ZelvarSettings");
        const unsigned n = in.getPortCount();
        for (unsigned i = 0; i < n; ++i) names.push_back(in.getPortName(i));
    } catch (const RtMidiError& e) {
        log::errorLine(std::string("[MIDI] Cannot list MIDI sources: ") + e.getMessage());
    }
    return midiSourceEntries(names, api);
}

} // namespace zv
