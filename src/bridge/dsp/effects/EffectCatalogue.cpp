#include "bridge/dsp/effects/EffectCatalogue.h"

#include <array>
#include <utility>

namespace zv::fx {
namespace {

using Entry = std::pair<std::string_view, const EffectProcessor*>;

// The four-lane variants are the same effects as their one-lane words.
constexpr std::array kWords{
    Entry{"EFX-GAIN", &kGainEffect},           Entry{"EFX-GAIN4", &kGainEffect},
    Entry{"EFX-BIQUAD", &kBiquadEffect},       Entry{"EFX-BIQUAD4", &kBiquadEffect},
    Entry{"EFX-TREMOLO", &kTremoloEffect},     Entry{"EFX-TREMOLO4", &kTremoloEffect},
    Entry{"EFX-DELAY", &kDelayEffect},         Entry{"EFX-DELAY4", &kDelayEffect},
    Entry{"EFX-DRIVE", &kDriveEffect},         Entry{"EFX-DRIVE4", &kDriveEffect},
    Entry{"EFX-REVERB", &kReverbEffect},       Entry{"EFX-COMPRESSOR", &kCompressorEffect},
    Entry{"EFX-MORPHER", &kMorpherEffect},     Entry{"EFX-PITCH-SHIFT", &kPitchShiftEffect},
    Entry{"EFX-MOD", nullptr},                 Entry{"EFX-SINE", nullptr},
    Entry{"EFX-METRONOME", nullptr},           Entry{"EFX-SYNTH", nullptr},
    Entry{"EFX-DRUMS", nullptr},               Entry{"EFX-ARP", nullptr},
    Entry{"EFX-ARCADE", nullptr},              Entry{"EFX-CHOIR", nullptr},
    Entry{"EFX-FM", nullptr},                  Entry{"EFX-STRING", nullptr},
    Entry{"EFX-PLUCK", nullptr},               Entry{"EFX-UNIVERSAL", nullptr},
    Entry{"EFX-NOE", nullptr},                 Entry{"EFX-GBP", nullptr},
    Entry{"EFX-HRS", nullptr},                 Entry{"EFX-BINAURAL", nullptr},
    Entry{"EFX-SOURCE", nullptr},              Entry{"EFX-SOURCE-STEREO", nullptr},
    Entry{"EFX-SPECTRAL", nullptr},            Entry{"EFX-SPECTRAL4", nullptr},
    Entry{"EFX-BEND4", nullptr},               Entry{"EFX-MASTER4", nullptr},
    Entry{"EFX-SCULPT-OSC", nullptr},          Entry{"EFX-MASTER", nullptr},
    Entry{"EFX-STAGE-P1", nullptr},            Entry{"EFX-STAGE-P2", nullptr},
    Entry{"EFX-STAGE-P3", nullptr},            Entry{"EFX-STAGE-P4", nullptr},
    Entry{"EFX-STAGE-P5", nullptr},            Entry{"EFX-STAGE-P6", nullptr},
    Entry{"EFX-STAGE-P7", nullptr},
};

const Entry* find(std::string_view word)
{
    for (const Entry& e : kWords)
        if (e.first == word) return &e;
    return nullptr;
}

} // namespace

bool isEffectWord(std::string_view word) { return find(word) != nullptr; }

const EffectProcessor* processorFor(std::string_view word)
{
    const Entry* e = find(word);
    return e ? e->second : nullptr;
}

} // namespace zv::fx
