// The four voice families' register tables: typical pitch, vibrato, formant Qs and five vowel
// formant rows each (ah, eh, ih, oh, uh). F4 and F5 are the family's own for every vowel; the
// tenor rows are the choir's vowel table.
#include <cstddef>

#include "state/FeatureTypes.h"

namespace zv::voicefamily {

namespace {

struct Row {
    const char* label;
    float f0, vibRate, vibDepth;
    std::array<float, 5> qs;
    std::array<std::array<float, 5>, 5> vowels; // F1...F5 per vowel
};

const Row kRows[4] = {
    {"Bass", 98, 5.5f, 30, {7, 9, 13, 10, 7},
     {{{650, 1000, 2400, 3100, 3600},
       {480, 1700, 2400, 3100, 3600},
       {350, 1900, 2500, 3100, 3600},
       {500, 780, 2350, 3100, 3600},
       {400, 950, 2200, 3100, 3600}}}},
    {"Tenor", 165, 5.8f, 35, {9, 11, 16, 13, 9},
     {{{730, 1090, 2440, 3300, 3850},
       {530, 1840, 2480, 3300, 3850},
       {390, 1990, 2550, 3300, 3850},
       {570, 840, 2410, 3300, 3850},
       {440, 1020, 2240, 3300, 3850}}}},
    {"Alto", 220, 5.5f, 30, {10, 13, 18, 15, 10},
     {{{850, 1250, 2800, 3500, 4100},
       {610, 2050, 2850, 3500, 4100},
       {450, 2250, 2950, 3500, 4100},
       {650, 950, 2750, 3500, 4100},
       {500, 1150, 2600, 3500, 4100}}}},
    {"Soprano", 330, 6.0f, 40, {12, 15, 20, 17, 12},
     {{{1000, 1400, 3100, 3700, 4400},
       {700, 2300, 3200, 3700, 4400},
       {500, 2500, 3300, 3700, 4400},
       {750, 1050, 3050, 3700, 4400},
       {550, 1250, 2900, 3700, 4400}}}},
};

const Row& row(VoiceFamily f)
{
    const auto i = static_cast<std::size_t>(f);
    return kRows[i < 4 ? i : 1];
}

} // namespace

std::optional<VoiceFamily> fromRaw(int64_t raw)
{
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<VoiceFamily>(raw);
}

const char* label(VoiceFamily f) { return row(f).label; }
float f0(VoiceFamily f) { return row(f).f0; }
float vibRate(VoiceFamily f) { return row(f).vibRate; }
float vibDepth(VoiceFamily f) { return row(f).vibDepth; }
const std::array<float, 5>& baseQs(VoiceFamily f) { return row(f).qs; }
float baseQ(VoiceFamily f) { return row(f).qs[0]; }

const std::array<FormantFreqs, 5>& vowelFormants(VoiceFamily f)
{
    static const auto tables = [] {
        std::array<std::array<FormantFreqs, 5>, 4> t{};
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t v = 0; v < 5; ++v) {
                const auto& r = kRows[i].vowels[v];
                t[i][v] = FormantFreqs{r[0], r[1], r[2], r[3], r[4], kRows[i].qs};
            }
        return t;
    }();
    const auto i = static_cast<std::size_t>(f);
    return tables[i < 4 ? i : 1];
}

VoiceFamily forNote(uint8_t note)
{
    if (note < 48) return VoiceFamily::bass;
    if (note < 60) return VoiceFamily::tenor;
    if (note < 72) return VoiceFamily::alto;
    return VoiceFamily::soprano;
}

} // namespace zv::voicefamily
