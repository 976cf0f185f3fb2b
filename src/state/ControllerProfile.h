#pragma once
// The hardware controllers the controller panel knows, with their captions, colours and control
// layouts, and the detection that picks one from the names of the connected MIDI endpoints and
// of the MIDI devices the system knows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/TimelineTypes.h"

namespace zv {

enum class ControllerProfile : uint8_t {
    launchkey49, launchkey25, akaiMidiMix, lcxl, mpkMini, nanoKontrol, launchpad, mvavePad, generic,
};

namespace controllerprofile {

inline constexpr std::array<ControllerProfile, 9> allCases{
    ControllerProfile::launchkey49, ControllerProfile::launchkey25, ControllerProfile::akaiMidiMix,
    ControllerProfile::lcxl,        ControllerProfile::mpkMini,     ControllerProfile::nanoKontrol,
    ControllerProfile::launchpad,   ControllerProfile::mvavePad,    ControllerProfile::generic};

const char* displayName(ControllerProfile p);
Color brandColor(ControllerProfile p);
int keyCount(ControllerProfile p);    // 0: no keyboard drawn
uint8_t startNote(ControllerProfile p); // the leftmost key
std::vector<uint8_t> padCCs(ControllerProfile p);
// Control layouts of the Launchkey 49, the MIDImix and the Launch Control XL (empty elsewhere).
std::vector<uint8_t> knobCCs(ControllerProfile p);
std::vector<uint8_t> faderCCs(ControllerProfile p);
std::optional<uint8_t> masterFaderCC(ControllerProfile p);
std::vector<std::vector<uint8_t>> knobRowCCs(ControllerProfile p);

// The profile for these endpoint names and the system's MIDI device strings; generic when
// nothing matches. A Launchkey wins over every other device, then profile order decides.
ControllerProfile detect(const std::vector<std::string>& endpoints, const std::vector<std::string>& devices);
// The same with the devices the system lists now.
ControllerProfile detect(const std::vector<std::string>& endpoints);
// The names and long names (which carry the maker) of the sound cards that have MIDI ports,
// from the ALSA card list under `root`.
std::vector<std::string> scanMIDIDeviceNames(const std::string& root = "/proc/asound");

} // namespace controllerprofile

// Brand accents shared with the poly synth's editor.
struct MIDIControllerRegistry {
    static const Color& lcxlAccent();
    static const Color& launchkeyAccent();
};

} // namespace zv
