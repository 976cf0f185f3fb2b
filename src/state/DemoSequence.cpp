// Demo categories, the built-in library in picker order and its lookups.
#include "state/DemoSequence.h"

#include <algorithm>

#include "state/DemoScript.h"

namespace zv {

namespace democategory {
const std::array<DemoCategory, 3>& allCases()
{
    static const std::array<DemoCategory, 3> all{DemoCategory::synth, DemoCategory::multiInstrument,
                                                 DemoCategory::vocal};
    return all;
}
const char* rawValue(DemoCategory c)
{
    switch (c) {
    case DemoCategory::synth: return "Synth";
    case DemoCategory::multiInstrument: return "Multi-Instrument";
    case DemoCategory::vocal: return "Vocal";
    }
    return "";
}
std::optional<DemoCategory> fromRaw(std::string_view raw)
{
    for (DemoCategory c : allCases())
        if (raw == rawValue(c)) return c;
    return std::nullopt;
}
} // namespace democategory

std::vector<float> sixteenHarmonics(std::vector<float> lowest)
{
    lowest.resize(16, 0.0f);
    return lowest;
}

const std::vector<DemoSequence>& DemoSequence::allSequences()
{
    // Built on first use; a function-local static is initialised once, thread-safely.
    static const std::vector<DemoSequence> all{
        demoscript::subtractiveSweep(), demoscript::waveSculptor(),      demoscript::rhythmBuilder(),
        demoscript::resonanceDive(),    demoscript::detuneDrift(),       demoscript::pluckMachine(),
        demoscript::ambientWash(),      demoscript::fifthsStack(),       demoscript::subBassRumble(),
        demoscript::synthToSculptor(),  demoscript::choirSynthLayer(),   demoscript::fullTrackBuild(),
        demoscript::vowelJourney(),     demoscript::codecExplorer(),     demoscript::choirVoiceLeading(),
        demoscript::singerConstruction(), demoscript::vocalRange(),      demoscript::cathedralPad(),
        demoscript::gregorianChant(),   demoscript::ghostChoir(),        demoscript::choirAsSynth(),
        demoscript::breathCycle(),      demoscript::overtoneChoir(),     demoscript::clusterCloud(),
        demoscript::whaleSong(),        demoscript::didgeridoo(),        demoscript::unisonSwell(),
    };
    return all;
}

const DemoSequence* DemoSequence::named(std::string_view name)
{
    const auto& all = allSequences();
    auto it = std::find_if(all.begin(), all.end(), [&](const DemoSequence& s) { return s.name == name; });
    return it == all.end() ? nullptr : &*it;
}

const DemoSequence& DemoSequence::subtractiveSweep() { return allSequences()[0]; }
const DemoSequence& DemoSequence::waveSculptor() { return allSequences()[1]; }
const DemoSequence& DemoSequence::rhythmBuilder() { return allSequences()[2]; }
const DemoSequence& DemoSequence::resonanceDive() { return allSequences()[3]; }
const DemoSequence& DemoSequence::detuneDrift() { return allSequences()[4]; }
const DemoSequence& DemoSequence::pluckMachine() { return allSequences()[5]; }
const DemoSequence& DemoSequence::ambientWash() { return allSequences()[6]; }
const DemoSequence& DemoSequence::fifthsStack() { return allSequences()[7]; }
const DemoSequence& DemoSequence::subBassRumble() { return allSequences()[8]; }
const DemoSequence& DemoSequence::synthToSculptor() { return allSequences()[9]; }
const DemoSequence& DemoSequence::choirSynthLayer() { return allSequences()[10]; }
const DemoSequence& DemoSequence::fullTrackBuild() { return allSequences()[11]; }
const DemoSequence& DemoSequence::vowelJourney() { return allSequences()[12]; }
const DemoSequence& DemoSequence::codecExplorer() { return allSequences()[13]; }
const DemoSequence& DemoSequence::choirVoiceLeading() { return allSequences()[14]; }
const DemoSequence& DemoSequence::singerConstruction() { return allSequences()[15]; }
const DemoSequence& DemoSequence::vocalRange() { return allSequences()[16]; }
const DemoSequence& DemoSequence::cathedralPad() { return allSequences()[17]; }
const DemoSequence& DemoSequence::gregorianChant() { return allSequences()[18]; }
const DemoSequence& DemoSequence::ghostChoir() { return allSequences()[19]; }
const DemoSequence& DemoSequence::choirAsSynth() { return allSequences()[20]; }
const DemoSequence& DemoSequence::breathCycle() { return allSequences()[21]; }
const DemoSequence& DemoSequence::overtoneChoir() { return allSequences()[22]; }
const DemoSequence& DemoSequence::clusterCloud() { return allSequences()[23]; }
const DemoSequence& DemoSequence::whaleSong() { return allSequences()[24]; }
const DemoSequence& DemoSequence::didgeridoo() { return allSequences()[25]; }
const DemoSequence& DemoSequence::unisonSwell() { return allSequences()[26]; }

} // namespace zv
