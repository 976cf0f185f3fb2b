// The voice dimension catalogue as data, and the voice vector at work: single dimensions routed
// to the choir's universal parameters, the derived coefficients, the codec channels, the glottal
// pulse tables, and the preset bank with its coding and loading.
#include <nlohmann/json.hpp>
#include <sstream>

#include "VocalFixture.h"
#include "state/VoicePreset.h"

using namespace zv;
using namespace zv::test;

namespace {

// id|name|category|lower|upper|default|unit|status|partition for all 256 dimensions.
const char* const kGolden = R"(
1|F0 (pitch)|source|20|20000|440|Hz|implemented|performanceBaseline
2|Amplitude|source|0|1|0.8||implemented|performanceBaseline
3|Open quotient|source|0.3|0.9|0.5||implemented|identity
4|Speed quotient|source|0.5|3|1||implemented|performanceBaseline
5|Spectral tilt|source|0|1|0.3||implemented|performanceBaseline
6|Aspiration|source|0|1|0||implemented|performanceBaseline
7|Aspiration color|source|200|8000|2000|Hz|planned|identity
8|Jitter|source|0|5|0.3|%|implemented|performanceBaseline
9|Shimmer|source|0|5|0.3|%|implemented|performanceBaseline
10|Subharmonic|source|0|1|0||planned|performanceBaseline
11|Diplophonia|source|0|1|0||planned|performanceBaseline
12|Vocal effort|source|0|2|1||implemented|performanceBaseline
13|F1 freq|formant|100|8000|730|Hz|implemented|performanceBaseline
14|F1 Q|formant|1|30|8||implemented|performanceBaseline
15|F1 gain|formant|0|2|1||planned|performanceBaseline
16|F1 skirt|formant|0|1|0.5||planned|performanceBaseline
17|F1 speed|formant|0.01|1|0.1|s|planned|performanceBaseline
18|F2 freq|formant|100|8000|1090|Hz|implemented|performanceBaseline
19|F2 Q|formant|1|30|10||implemented|performanceBaseline
20|F2 gain|formant|0|2|1||planned|performanceBaseline
21|F2 skirt|formant|0|1|0.5||planned|performanceBaseline
22|F2 speed|formant|0.01|1|0.1|s|planned|performanceBaseline
23|F3 freq|formant|100|8000|2440|Hz|implemented|performanceBaseline
24|F3 Q|formant|1|30|15||implemented|performanceBaseline
25|F3 gain|formant|0|2|1||planned|performanceBaseline
26|F3 skirt|formant|0|1|0.5||planned|performanceBaseline
27|F3 speed|formant|0.01|1|0.1|s|planned|performanceBaseline
28|F4 freq|formant|100|8000|3300|Hz|implemented|performanceBaseline
29|F4 Q|formant|1|30|12||implemented|performanceBaseline
30|F4 gain|formant|0|2|1||planned|performanceBaseline
31|F4 skirt|formant|0|1|0.5||planned|performanceBaseline
32|F4 speed|formant|0.01|1|0.1|s|planned|performanceBaseline
33|F5 freq|formant|100|8000|3850|Hz|implemented|performanceBaseline
34|F5 Q|formant|1|30|8||implemented|performanceBaseline
35|F5 gain|formant|0|2|1||planned|performanceBaseline
36|F5 skirt|formant|0|1|0.5||planned|performanceBaseline
37|F5 speed|formant|0.01|1|0.1|s|planned|performanceBaseline
38|Nasal coupling|nasal|0|1|0||implemented|performanceBaseline
39|Nasal pole freq|nasal|100|500|270|Hz|implemented|performanceBaseline
40|Nasal zero freq|nasal|100|500|270|Hz|implemented|performanceBaseline
41|Subglottal res|nasal|0|1|0||implemented|performanceBaseline
42|Vocal tract length|geometry|12|20|17|cm|implemented|identity
43|Pharyngeal width|geometry|0|1|0.5||planned|identity
44|Lip rounding|geometry|0|1|0.5||planned|identity
45|Jaw opening|geometry|0|1|0.5||planned|identity
46|Tongue position|geometry|0|1|0.5||planned|identity
47|Larynx height|geometry|0|1|0.5||planned|identity
48|Attack|envelope|0.001|2|0.05|s|implemented|performanceBaseline
49|Decay|envelope|0.01|2|0.3|s|implemented|performanceBaseline
50|Sustain|envelope|0|1|0.7||implemented|performanceBaseline
51|Release|envelope|0.01|3|0.5|s|implemented|performanceBaseline
52|Onset type|envelope|0|1|0.5||implemented|performanceBaseline
53|Release type|envelope|0|1|0.5||planned|performanceBaseline
54|Velocity sens|envelope|0|1|0.5||implemented|performanceBaseline
55|Dynamic range|envelope|0|1|0.5||planned|performanceBaseline
56|Vibrato rate|vibrato|0.1|10|5|Hz|implemented|performanceBaseline
57|Vibrato depth|vibrato|0|100|8|ct|implemented|performanceBaseline
58|Vibrato delay|vibrato|0|2|0.3|s|implemented|performanceBaseline
59|Vibrato irregularity|vibrato|0|1|0.2||planned|performanceBaseline
60|Tremolo rate|vibrato|0.1|10|5|Hz|implemented|performanceBaseline
61|Tremolo depth|vibrato|0|1|0||implemented|performanceBaseline
62|Pitch drift rate|vibrato|0.01|2|0.5|Hz|implemented|performanceBaseline
63|Pitch drift depth|vibrato|0|20|5|ct|implemented|performanceBaseline
64|Formant wobble rate|vibrato|0.01|1|0.05|Hz|planned|performanceBaseline
65|Formant wobble depth|vibrato|0|1|0||planned|performanceBaseline
66|Portamento|expression|0|1|0|s|implemented|performanceBaseline
67|Legato|expression|0|1|0.5||planned|performanceBaseline
68|Scoop depth|expression|0|200|0|ct|implemented|performanceBaseline
69|Register position|expression|0|1|0.3||planned|performanceBaseline
70|Belt amount|expression|0|1|0||planned|performanceBaseline
71|Falsetto threshold|expression|0|1|0.8||planned|performanceBaseline
72|Consonant articulation|expression|0|1|0.5||implemented|performanceBaseline
73|Vowel purity|expression|0|1|0.7||planned|performanceBaseline
74|Detune spread|ensemble|0|50|7|ct|implemented|identity
75|Timing scatter|ensemble|0|50|5|ms|planned|performanceBaseline
76|Formant variation|ensemble|0|1|0.1||planned|performanceBaseline
77|Vibrato phase|ensemble|0|1|0||planned|performanceBaseline
78|Section balance|ensemble|0|1|0.5||planned|performanceBaseline
79|Chorus depth|ensemble|0|1|0.3||planned|performanceBaseline
80|Ensemble cohesion|ensemble|0|1|0.7||planned|performanceBaseline
81|V1 F0 offset|perVoice|-100|100|0|ct|planned|performanceBaseline
82|V1 Formant shift|perVoice|-12|12|0|st|planned|performanceBaseline
83|V1 OQ deviation|perVoice|-0.3|0.3|0||planned|performanceBaseline
84|V1 Breath amount|perVoice|-0.5|0.5|0||planned|performanceBaseline
85|V1 Jitter deviation|perVoice|-2|2|0|%|planned|performanceBaseline
86|V1 Shimmer deviation|perVoice|-2|2|0|%|planned|performanceBaseline
87|V1 Timing offset|perVoice|-25|25|0|ms|planned|performanceBaseline
88|V1 Vibrato phase|perVoice|0|1|0||planned|performanceBaseline
89|V1 Vibrato rate offset|perVoice|-2|2|0|Hz|planned|performanceBaseline
90|V1 Vibrato depth offset|perVoice|-20|20|0|ct|planned|performanceBaseline
91|V1 Register blend|perVoice|0|1|0.5||planned|performanceBaseline
92|V1 Vocal effort dev|perVoice|-1|1|0||planned|performanceBaseline
93|V1 Spectral tilt offset|perVoice|-10|10|0|dB|planned|performanceBaseline
94|V1 VTL offset|perVoice|-3|3|0|cm|planned|performanceBaseline
95|V1 F1 freq offset|perVoice|-200|200|0|Hz|planned|performanceBaseline
96|V1 F2 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
97|V1 F3 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
98|V1 Nasality deviation|perVoice|-0.5|0.5|0||planned|performanceBaseline
99|V1 Onset time var|perVoice|-20|20|0|ms|planned|performanceBaseline
100|V1 Pan position|perVoice|-1|1|0||planned|performanceBaseline
101|V2 F0 offset|perVoice|-100|100|0|ct|planned|performanceBaseline
102|V2 Formant shift|perVoice|-12|12|0|st|planned|performanceBaseline
103|V2 OQ deviation|perVoice|-0.3|0.3|0||planned|performanceBaseline
104|V2 Breath amount|perVoice|-0.5|0.5|0||planned|performanceBaseline
105|V2 Jitter deviation|perVoice|-2|2|0|%|planned|performanceBaseline
106|V2 Shimmer deviation|perVoice|-2|2|0|%|planned|performanceBaseline
107|V2 Timing offset|perVoice|-25|25|0|ms|planned|performanceBaseline
108|V2 Vibrato phase|perVoice|0|1|0||planned|performanceBaseline
109|V2 Vibrato rate offset|perVoice|-2|2|0|Hz|planned|performanceBaseline
110|V2 Vibrato depth offset|perVoice|-20|20|0|ct|planned|performanceBaseline
111|V2 Register blend|perVoice|0|1|0.5||planned|performanceBaseline
112|V2 Vocal effort dev|perVoice|-1|1|0||planned|performanceBaseline
113|V2 Spectral tilt offset|perVoice|-10|10|0|dB|planned|performanceBaseline
114|V2 VTL offset|perVoice|-3|3|0|cm|planned|performanceBaseline
115|V2 F1 freq offset|perVoice|-200|200|0|Hz|planned|performanceBaseline
116|V2 F2 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
117|V2 F3 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
118|V2 Nasality deviation|perVoice|-0.5|0.5|0||planned|performanceBaseline
119|V2 Onset time var|perVoice|-20|20|0|ms|planned|performanceBaseline
120|V2 Pan position|perVoice|-1|1|0||planned|performanceBaseline
121|V3 F0 offset|perVoice|-100|100|0|ct|planned|performanceBaseline
122|V3 Formant shift|perVoice|-12|12|0|st|planned|performanceBaseline
123|V3 OQ deviation|perVoice|-0.3|0.3|0||planned|performanceBaseline
124|V3 Breath amount|perVoice|-0.5|0.5|0||planned|performanceBaseline
125|V3 Jitter deviation|perVoice|-2|2|0|%|planned|performanceBaseline
126|V3 Shimmer deviation|perVoice|-2|2|0|%|planned|performanceBaseline
127|V3 Timing offset|perVoice|-25|25|0|ms|planned|performanceBaseline
128|V3 Vibrato phase|perVoice|0|1|0||planned|performanceBaseline
129|V3 Vibrato rate offset|perVoice|-2|2|0|Hz|planned|performanceBaseline
130|V3 Vibrato depth offset|perVoice|-20|20|0|ct|planned|performanceBaseline
131|V3 Register blend|perVoice|0|1|0.5||planned|performanceBaseline
132|V3 Vocal effort dev|perVoice|-1|1|0||planned|performanceBaseline
133|V3 Spectral tilt offset|perVoice|-10|10|0|dB|planned|performanceBaseline
134|V3 VTL offset|perVoice|-3|3|0|cm|planned|performanceBaseline
135|V3 F1 freq offset|perVoice|-200|200|0|Hz|planned|performanceBaseline
136|V3 F2 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
137|V3 F3 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
138|V3 Nasality deviation|perVoice|-0.5|0.5|0||planned|performanceBaseline
139|V3 Onset time var|perVoice|-20|20|0|ms|planned|performanceBaseline
140|V3 Pan position|perVoice|-1|1|0||planned|performanceBaseline
141|V4 F0 offset|perVoice|-100|100|0|ct|planned|performanceBaseline
142|V4 Formant shift|perVoice|-12|12|0|st|planned|performanceBaseline
143|V4 OQ deviation|perVoice|-0.3|0.3|0||planned|performanceBaseline
144|V4 Breath amount|perVoice|-0.5|0.5|0||planned|performanceBaseline
145|V4 Jitter deviation|perVoice|-2|2|0|%|planned|performanceBaseline
146|V4 Shimmer deviation|perVoice|-2|2|0|%|planned|performanceBaseline
147|V4 Timing offset|perVoice|-25|25|0|ms|planned|performanceBaseline
148|V4 Vibrato phase|perVoice|0|1|0||planned|performanceBaseline
149|V4 Vibrato rate offset|perVoice|-2|2|0|Hz|planned|performanceBaseline
150|V4 Vibrato depth offset|perVoice|-20|20|0|ct|planned|performanceBaseline
151|V4 Register blend|perVoice|0|1|0.5||planned|performanceBaseline
152|V4 Vocal effort dev|perVoice|-1|1|0||planned|performanceBaseline
153|V4 Spectral tilt offset|perVoice|-10|10|0|dB|planned|performanceBaseline
154|V4 VTL offset|perVoice|-3|3|0|cm|planned|performanceBaseline
155|V4 F1 freq offset|perVoice|-200|200|0|Hz|planned|performanceBaseline
156|V4 F2 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
157|V4 F3 freq offset|perVoice|-300|300|0|Hz|planned|performanceBaseline
158|V4 Nasality deviation|perVoice|-0.5|0.5|0||planned|performanceBaseline
159|V4 Onset time var|perVoice|-20|20|0|ms|planned|performanceBaseline
160|V4 Pan position|perVoice|-1|1|0||planned|performanceBaseline
161|F1 b0|derived|-2|2|0||implemented|derived
162|F1 b1|derived|-2|2|0||implemented|derived
163|F1 b2|derived|-2|2|0||implemented|derived
164|F1 a1|derived|-2|2|0||implemented|derived
165|F1 a2|derived|-2|2|0||implemented|derived
166|F2 b0|derived|-2|2|0||implemented|derived
167|F2 b1|derived|-2|2|0||implemented|derived
168|F2 b2|derived|-2|2|0||implemented|derived
169|F2 a1|derived|-2|2|0||implemented|derived
170|F2 a2|derived|-2|2|0||implemented|derived
171|F3 b0|derived|-2|2|0||implemented|derived
172|F3 b1|derived|-2|2|0||implemented|derived
173|F3 b2|derived|-2|2|0||implemented|derived
174|F3 a1|derived|-2|2|0||implemented|derived
175|F3 a2|derived|-2|2|0||implemented|derived
176|F4 b0|derived|-2|2|0||implemented|derived
177|F4 b1|derived|-2|2|0||implemented|derived
178|F4 b2|derived|-2|2|0||implemented|derived
179|F4 a1|derived|-2|2|0||implemented|derived
180|F4 a2|derived|-2|2|0||implemented|derived
181|F5 b0|derived|-2|2|0||implemented|derived
182|F5 b1|derived|-2|2|0||implemented|derived
183|F5 b2|derived|-2|2|0||implemented|derived
184|F5 a1|derived|-2|2|0||implemented|derived
185|F5 a2|derived|-2|2|0||implemented|derived
186|Nasal bq0|derived|-2|2|0||planned|derived
187|Nasal bq1|derived|-2|2|0||planned|derived
188|Nasal bq2|derived|-2|2|0||planned|derived
189|Nasal bq3|derived|-2|2|0||planned|derived
190|Nasal bq4|derived|-2|2|0||planned|derived
191|Subglot bq0|derived|-2|2|0||planned|derived
192|Subglot bq1|derived|-2|2|0||planned|derived
193|Subglot bq2|derived|-2|2|0||planned|derived
194|Subglot bq3|derived|-2|2|0||planned|derived
195|Subglot bq4|derived|-2|2|0||planned|derived
196|Tilt LP0|derived|-2|2|0||planned|derived
197|Tilt LP1|derived|-2|2|0||planned|derived
198|Tilt LP2|derived|-2|2|0||planned|derived
199|Tilt LP3|derived|-2|2|0||planned|derived
200|Asp filt0|derived|-2|2|0||planned|derived
201|Asp filt1|derived|-2|2|0||planned|derived
202|Asp filt2|derived|-2|2|0||planned|derived
203|Asp filt3|derived|-2|2|0||planned|derived
204|Glottal OQ coeff|derived|0|1|0||planned|derived
205|Glottal SQ coeff|derived|0|1|0||planned|derived
206|Phase increment|derived|0|0.5|0||implemented|derived
207|Master gain|derived|0|4|0.8||implemented|derived
208|Sample rate recip|derived|0|0.001|2.0833333e-05||implemented|derived
209|Early ref delay 1|spatial|0|100|5|ms|planned|performanceBaseline
210|Early ref delay 2|spatial|0|100|11|ms|planned|performanceBaseline
211|Early ref delay 3|spatial|0|100|17|ms|planned|performanceBaseline
212|Early ref delay 4|spatial|0|100|23|ms|planned|performanceBaseline
213|Early ref gain 1|spatial|0|1|0.7||planned|performanceBaseline
214|Early ref gain 2|spatial|0|1|0.5||planned|performanceBaseline
215|Early ref gain 3|spatial|0|1|0.35||planned|performanceBaseline
216|Early ref gain 4|spatial|0|1|0.25||planned|performanceBaseline
217|Reverb pre-delay|spatial|0|200|20|ms|planned|performanceBaseline
218|Reverb decay|spatial|0.1|10|1.5|s|planned|performanceBaseline
219|Reverb damping|spatial|0|1|0.5||planned|performanceBaseline
220|Reverb wet/dry|spatial|0|1|0.2||planned|performanceBaseline
221|Delay time L|spatial|0|2000|250|ms|planned|performanceBaseline
222|Delay time R|spatial|0|2000|375|ms|planned|performanceBaseline
223|Delay feedback|spatial|0|0.95|0.3||planned|performanceBaseline
224|Delay wet/dry|spatial|0|1|0||planned|performanceBaseline
225|Chorus rate|spatial|0.1|5|0.5|Hz|planned|performanceBaseline
226|Chorus depth|spatial|0|1|0.3||planned|performanceBaseline
227|Chorus mix|spatial|0|1|0||planned|performanceBaseline
228|Stereo width|spatial|0|2|1||planned|performanceBaseline
229|EQ low shelf freq|spatial|20|500|100|Hz|planned|performanceBaseline
230|EQ low shelf gain|spatial|-12|12|0|dB|planned|performanceBaseline
231|EQ mid freq|spatial|200|8000|1000|Hz|planned|performanceBaseline
232|EQ mid gain|spatial|-12|12|0|dB|planned|performanceBaseline
233|EQ mid Q|spatial|0.1|10|1||planned|performanceBaseline
234|EQ high shelf freq|spatial|2000|20000|8000|Hz|planned|performanceBaseline
235|EQ high shelf gain|spatial|-12|12|0|dB|planned|performanceBaseline
236|Compressor threshold|spatial|-60|0|-20|dB|planned|performanceBaseline
237|Compressor ratio|spatial|1|20|4||planned|performanceBaseline
238|Compressor attack|spatial|0.1|100|10|ms|planned|performanceBaseline
239|Compressor release|spatial|10|1000|100|ms|planned|performanceBaseline
240|De-esser threshold|spatial|-40|0|-20|dB|planned|performanceBaseline
241|Style embed 1|aiLatent|-1|1|0||planned|aiLatent
242|Style embed 2|aiLatent|-1|1|0||planned|aiLatent
243|Style embed 3|aiLatent|-1|1|0||planned|aiLatent
244|Style embed 4|aiLatent|-1|1|0||planned|aiLatent
245|Emotion embed 1|aiLatent|-1|1|0||planned|aiLatent
246|Emotion embed 2|aiLatent|-1|1|0||planned|aiLatent
247|Emotion embed 3|aiLatent|-1|1|0||planned|aiLatent
248|Emotion embed 4|aiLatent|-1|1|0||planned|aiLatent
249|Timbre residual 1|aiLatent|-1|1|0||planned|aiLatent
250|Timbre residual 2|aiLatent|-1|1|0||planned|aiLatent
251|Timbre residual 3|aiLatent|-1|1|0||planned|aiLatent
252|Timbre residual 4|aiLatent|-1|1|0||planned|aiLatent
253|Morph trajectory 1|aiLatent|-1|1|0||planned|aiLatent
254|Morph trajectory 2|aiLatent|-1|1|0||planned|aiLatent
255|Age factor|aiLatent|-1|1|0||planned|aiLatent
256|Gender continuum|aiLatent|-1|1|0||planned|aiLatent
)";

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep)) out.push_back(part);
    if (!line.empty() && line.back() == sep) out.emplace_back();
    return out;
}

const char* statusName(VoiceDimStatus s)
{
    switch (s) {
    case VoiceDimStatus::implemented: return "implemented";
    case VoiceDimStatus::uiOnly: return "uiOnly";
    case VoiceDimStatus::planned: return "planned";
    }
    return "";
}

const char* partitionName(VoiceDimPartition p)
{
    switch (p) {
    case VoiceDimPartition::identity: return "identity";
    case VoiceDimPartition::performanceBaseline: return "performanceBaseline";
    case VoiceDimPartition::derived: return "derived";
    case VoiceDimPartition::aiLatent: return "aiLatent";
    }
    return "";
}

const char* categoryCase(VoiceDimCategory c)
{
    static const char* const names[12] = {"source",   "formant",    "nasal",    "geometry",
                                          "envelope", "vibrato",    "expression", "ensemble",
                                          "perVoice", "derived",    "spatial",  "aiLatent"};
    return names[static_cast<int>(c)];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The catalogue.

TEST(VoiceDimensionCatalogue, EveryEntryMatchesTheGoldenTable)
{
    const auto& all = VoiceDimension::all();
    ASSERT_EQ(all.size(), 256u);
    std::istringstream in(kGolden);
    std::string line;
    std::size_t k = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto f = split(line, '|');
        ASSERT_EQ(f.size(), 9u) << line;
        ASSERT_LT(k, all.size());
        const VoiceDimension& d = all[k];
        SCOPED_TRACE(line);
        EXPECT_EQ(d.id, std::stoll(f[0]));
        EXPECT_EQ(d.id, int64_t(k) + 1);
        EXPECT_EQ(d.name, f[1]);
        EXPECT_STREQ(categoryCase(d.category), f[2].c_str());
        EXPECT_FLOAT_EQ(d.lower, std::stof(f[3]));
        EXPECT_FLOAT_EQ(d.upper, std::stof(f[4]));
        EXPECT_FLOAT_EQ(d.defaultValue, std::stof(f[5]));
        EXPECT_EQ(d.unit, f[6]);
        EXPECT_STREQ(statusName(d.status), f[7].c_str());
        EXPECT_STREQ(partitionName(d.partition), f[8].c_str());
        ++k;
    }
    EXPECT_EQ(k, 256u);
    EXPECT_EQ(&EngineState::voiceDimensions(), &all); // one list
}

TEST(VoiceDimensionCatalogue, CountsByStatusAndPartition)
{
    std::map<std::pair<VoiceDimStatus, VoiceDimPartition>, int> n;
    std::map<VoiceDimPartition, int> byPartition;
    int implemented = 0, planned = 0, uiOnly = 0;
    for (const auto& d : VoiceDimension::all()) {
        ++n[{d.status, d.partition}];
        ++byPartition[d.partition];
        implemented += d.status == VoiceDimStatus::implemented;
        planned += d.status == VoiceDimStatus::planned;
        uiOnly += d.status == VoiceDimStatus::uiOnly;
    }
    EXPECT_EQ(implemented, 69);
    EXPECT_EQ(planned, 187);
    EXPECT_EQ(uiOnly, 0);
    using S = VoiceDimStatus;
    using P = VoiceDimPartition;
    EXPECT_EQ((n[{S::implemented, P::performanceBaseline}]), 38);
    EXPECT_EQ((n[{S::implemented, P::derived}]), 28);
    EXPECT_EQ((n[{S::implemented, P::identity}]), 3);
    EXPECT_EQ(byPartition[P::identity], 9);
    EXPECT_EQ(byPartition[P::performanceBaseline], 183);
    EXPECT_EQ(byPartition[P::derived], 48);
    EXPECT_EQ(byPartition[P::aiLatent], 16);
}

TEST(VoiceDimensionCatalogue, LookUpsByIdNameAndCategory)
{
    EXPECT_EQ(VoiceDimension::byId(0), nullptr);
    EXPECT_EQ(VoiceDimension::byId(257), nullptr);
    ASSERT_NE(VoiceDimension::byId(100), nullptr);
    EXPECT_EQ(VoiceDimension::byId(100)->name, "V1 Pan position");
    // the one name used twice: the first entry of it answers a name look-up
    const VoiceDimension* chorus = VoiceDimension::byName("Chorus depth");
    ASSERT_NE(chorus, nullptr);
    EXPECT_EQ(chorus->id, 79);
    EXPECT_EQ(VoiceDimension::byId(226)->name, "Chorus depth");
    EXPECT_EQ(VoiceDimension::byName("no such dimension"), nullptr);

    struct Raw {
        const char* raw;
        std::optional<VoiceDimCategory> category;
    } raws[] = {{"Source", VoiceDimCategory::source},     {"Per-Voice", VoiceDimCategory::perVoice},
                {"AI Latent", VoiceDimCategory::aiLatent}, {"per-voice", std::nullopt},
                {"", std::nullopt},                        {"Spatial ", std::nullopt}};
    for (const auto& r : raws) EXPECT_EQ(voicedimcategory::fromRaw(r.raw), r.category) << r.raw;
    for (VoiceDimCategory c : voicedimcategory::allCases)
        EXPECT_EQ(voicedimcategory::fromRaw(voicedimcategory::rawValue(c)), c);
    const auto defaults = VoiceDimension::defaults();
    ASSERT_EQ(defaults.size(), 256u);
    EXPECT_FLOAT_EQ(defaults[0], 440.0f);
    EXPECT_FLOAT_EQ(defaults[207], 1.0f / 48000.0f);
}

// ---------------------------------------------------------------------------------------------
// Routing single dimensions.

namespace {

class VoiceVectorTest : public VocalTest {
protected:
    std::vector<float> ext() { return {s.dspHost().extParamsBuffer, s.dspHost().extParamsBuffer + 1024}; }
    float vv(std::size_t i) { return s.voiceVector.get()[i]; }
    // Defaults in the vector and routed, so every formant has a frequency and a Q.
    void loadDefaults() { s.loadVoicePreset(VoiceDimension::defaults()); }
};

} // namespace

TEST_F(VoiceVectorTest, ImplementedDimensionsReachTheirSlotsInTheirUnits)
{
    struct Row {
        int64_t id;
        float value;
        int64_t slot;
        float expected;
    } rows[] = {
        {74, 12, 0, 12},      {56, 6, 1, 6},       {57, 40, 2, 40},      {6, 0.4f, 5, 0.4f},
        {48, 0.1f, 6, 0.1f},  {49, 0.4f, 7, 0.4f}, {50, 0.6f, 8, 0.6f},  {51, 1.1f, 9, 1.1f},
        {54, 0.7f, 10, 0.7f}, {3, 0.6f, 12, 0.6f}, {8, 1.5f, 13, 1.5f},  {9, 2, 14, 2},
        {5, 0.45f, 15, 0.45f}, {62, 0.8f, 17, 0.8f}, {63, 9, 18, 9},     {58, 0.3f, 237, 14400},
        {60, 3, 238, 3},      {61, 0.5f, 239, 0.5f}, {72, 0.9f, 243, 0.9f}, {41, 0.5f, 262, 0.5f},
        {12, 1, 260, 0.0005f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(s.setVoiceDimension(r.id, r.value));
        EXPECT_EQ(vv(std::size_t(r.id - 1)), r.value);
        EXPECT_FLOAT_EQ(u(r.slot), r.expected);
    }
}

TEST_F(VoiceVectorTest, OtherDimensionsAndOtherInstrumentsAreStoredOnly)
{
    loadDefaults();
    const auto before = ext();
    // planned, and implemented without a route
    for (auto [id, value] : std::vector<std::pair<int64_t, float>>{{7, 3000}, {100, -0.5f}, {52, 0.9f}, {207, 2}}) {
        s.setVoiceDimension(id, value);
        EXPECT_EQ(vv(std::size_t(id - 1)), value) << id;
    }
    EXPECT_EQ(ext(), before);

    const auto vector = s.voiceVector.get();
    s.setVoiceDimension(0, 1);
    s.setVoiceDimension(257, 1);
    s.setVoiceDimension(-3, 1);
    EXPECT_EQ(s.voiceVector.get(), vector);

    enterMode(Case::drums);
    s.setVoiceDimension(56, 6);
    EXPECT_EQ(vv(55), 6.0f);
    EXPECT_EQ(ext(), before);
}

TEST_F(VoiceVectorTest, VocalEffortAndAspirationShapeTheSource)
{
    for (auto [effort, rd] : std::vector<std::pair<float, float>>{{1, 1.4f}, {0, 2.5f}, {2, 0.3f}}) {
        s.setVoiceDimension(12, effort);
        EXPECT_NEAR(u(19), rd, 1e-5f) << effort;
        EXPECT_NEAR(u(260), 0.0003f * effort + 0.0002f, 1e-7f);
    }
    s.setVoiceDimension(6, 0.2f);
    const float hnr[5] = {0.76f, 0.72f, 0.68f, 0.6f, 0.56f};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(u(363 + k), hnr[k], 1e-6f) << k;
    s.setVoiceDimension(6, 1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(u(363 + k), 0.0f) << k;
}

TEST_F(VoiceVectorTest, DerivedFormantsFollowTheTractAndReachTheFilterSlots)
{
    loadDefaults();
    const float freqs[5] = {730, 1090, 2440, 3300, 3850}, qs[5] = {8, 10, 15, 12, 8};
    for (int k = 0; k < 5; ++k) {
        const auto want = arr(EngineState::bandpassCoeffs(freqs[k], qs[k], 48000));
        for (int c = 0; c < 5; ++c) EXPECT_NEAR(vv(std::size_t(160 + 5 * k + c)), want[std::size_t(c)], 2e-6f);
        expectBiquad(biquadAt(20 + 5 * k), want);
    }
    EXPECT_FLOAT_EQ(vv(205), 440.0f / 48000.0f);
    EXPECT_FLOAT_EQ(vv(207), 1.0f / 48000.0f);

    // a 20 cm tract lowers every formant by 17/20
    s.setVoiceDimension(42, 20);
    for (int k = 0; k < 5; ++k) expectBiquad(biquadAt(20 + 5 * k), arr(EngineState::bandpassCoeffs(0.85f * freqs[k], qs[k], 48000)));
    // a formant moved by hand, with a Q of zero that keeps the old coefficients
    s.setVoiceDimension(18, 1500);
    expectBiquad(biquadAt(25), arr(EngineState::bandpassCoeffs(0.85f * 1500, 10, 48000)));
    const auto f3 = biquadAt(30);
    s.setVoiceDimension(24, 0);
    expectBiquad(biquadAt(30), f3, 0);
    // a tract of zero counts as 17 cm; F0 of zero keeps the phase increment
    s.setVoiceDimension(42, 0);
    expectBiquad(biquadAt(20), arr(EngineState::bandpassCoeffs(730, 8, 48000)));
    s.setVoiceDimension(1, 0);
    EXPECT_FLOAT_EQ(vv(205), 440.0f / 48000.0f);
    // the singers sing the vector's formants
    EXPECT_EQ(s.formantCurrentFreqs.get(), (std::vector<float>{730, 1500, 2440, 3300, 3850}));
}

// ---------------------------------------------------------------------------------------------
// Codec channels.

TEST_F(VoiceVectorTest, CodecChannelsDriveSlotsAndTheVector)
{
    loadDefaults();
    struct Slot {
        int64_t channel;
        float value;
        int64_t slot;
    } slotRows[] = {{3, 0.7f, 11}, {4, 0.3f, 5}, {5, 20, 2}, {7, 6, 1}, {9, 0.4f, 15}, {10, 1, 13}, {11, 1.5f, 14}};
    for (const auto& r : slotRows) {
        s.routeCodecParam(r.channel, r.value);
        EXPECT_EQ(u(r.slot), r.value) << "channel " << r.channel;
    }
    struct Vec {
        int64_t channel;
        float value;
        std::size_t index;
        float expected;
    } vecs[] = {{1, 600, 12, 600},  {2, 1400, 17, 1400}, {6, 2600, 22, 2600}, {8, 0.5f, 27, 3300},
                {8, 1, 32, 4620},   {13, 0.5f, 39, 350}, {14, 0.5f, 41, 17},  {14, 0, 41, 19.55f}};
    for (const auto& r : vecs) {
        s.routeCodecParam(r.channel, r.value);
        EXPECT_FLOAT_EQ(vv(r.index), r.expected) << "channel " << r.channel;
    }
    // after a derive the filter slots hold the vector's coefficients
    for (int j = 0; j < 25; ++j) EXPECT_EQ(u(20 + j), vv(std::size_t(160 + j))) << j;

    const auto before = ext();
    const auto vector = s.voiceVector.get();
    s.routeCodecParam(16, 1);
    s.routeCodecParam(-1, 1);
    EXPECT_EQ(ext(), before);
    EXPECT_EQ(s.voiceVector.get(), vector);
}

TEST_F(VoiceVectorTest, CodecPitchReachesActiveVoicesAndTensionAccumulates)
{
    const auto before = ext();
    s.routeCodecParam(0, 330);
    EXPECT_EQ(ext(), before) << "no voice sings";
    s.choirVoices.modify([](auto& v) {
        v[0].active = true;
        v[2].active = true;
    });
    s.routeCodecParam(0, 330);
    EXPECT_EQ(u(50), 330.0f);
    EXPECT_EQ(u(58), 330.0f);
    EXPECT_EQ(u(54), before[54]);
    EXPECT_EQ(u(62), before[62]);

    s.setVoiceDimension(4, 1);
    for (float want : {2.5f, 3.0f, 3.0f}) {
        s.routeCodecParam(15, 1);
        EXPECT_FLOAT_EQ(vv(3), want);
    }
    EXPECT_NEAR(u(19), 0.3f, 1e-6f); // Rd 1 - 0.7

    enterMode(Case::drums);
    const auto vector = s.voiceVector.get();
    s.routeCodecParam(1, 900);
    EXPECT_EQ(s.voiceVector.get(), vector);
}

TEST(GlottalWavetable, SixteenTablesOfTheirRdValues)
{
    const auto& rd = EngineState::wavetableRdValues();
    ASSERT_EQ(rd.size(), 16u);
    EXPECT_FLOAT_EQ(rd[0], 0.3f);
    EXPECT_NEAR(rd[1], 0.58667f, 1e-5f);
    EXPECT_FLOAT_EQ(rd[15], 4.6f);

    TempHome home;
    EngineState s(48000, 256);
    EXPECT_TRUE(s.glottalWavetable.empty());
    s.computeGlottalWavetable();
    ASSERT_EQ(s.glottalWavetable.size(), 16u * 1024u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const float* t = s.glottalWavetable.data() + 1024 * i;
        double energy = 0;
        for (int j = 0; j < 1024; ++j) {
            ASSERT_TRUE(std::isfinite(t[j]));
            energy += double(t[j]) * t[j];
        }
        EXPECT_GT(energy, 0.0);
        // the pulse of its own Rd (up to the level-dependent noise), not another table's
        auto error = [&](float pulseRd) {
            const auto points = EngineState::lfWaveformPoints(pulseRd, 80);
            double e = 0, ref = 0;
            for (int j = 0; j < 1024; ++j) {
                const float c = float(j) / 1024.0f;
                std::size_t k = 1;
                while (k + 1 < points.size() && points[k].first <= c) ++k;
                const auto [x0, y0] = points[k - 1];
                const auto [x1, y1] = points[k];
                const float y = y0 + (y1 - y0) * (c - x0) / (x1 - x0);
                e += double(t[j] - y) * (t[j] - y);
                ref += double(y) * y;
            }
            return std::sqrt(e / ref);
        };
        EXPECT_LT(error(rd[std::size_t(i)]), 0.2);
        if (i < 8) {
            EXPECT_GT(error(rd[std::size_t(i)] + 1.0f), 2.0 * error(rd[std::size_t(i)]));
        }
    }
    const auto first = s.glottalWavetable;
    s.computeGlottalWavetable();
    EXPECT_EQ(s.glottalWavetable, first);
}

// ---------------------------------------------------------------------------------------------
// Presets.

namespace {

const VoicePreset& bank(std::size_t i) { return voicepresetbank::presets()[i]; }

// Expects the preset to differ from the catalogue defaults exactly at the given indexes.
void expectPreset(const VoicePreset& p, const std::map<std::size_t, float>& set)
{
    SCOPED_TRACE(p.name);
    const auto defaults = VoiceDimension::defaults();
    ASSERT_EQ(p.dimensions.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        const auto it = set.find(i);
        if (it == set.end()) EXPECT_EQ(p.dimensions[i], defaults[i]) << "index " << i;
        else EXPECT_NEAR(p.dimensions[i], it->second, 1e-5f * std::max(1.0f, std::fabs(it->second))) << "index " << i;
    }
}

std::map<std::size_t, float> formants(std::array<float, 5> f, float q)
{
    return {{12, f[0]}, {17, f[1]}, {22, f[2]}, {27, f[3]}, {32, f[4]},
            {13, q},    {18, 1.25f * q}, {23, 1.8f * q}, {28, 1.4f * q}, {33, q}};
}

std::map<std::size_t, float> with(std::map<std::size_t, float> a, const std::map<std::size_t, float>& b)
{
    for (const auto& [k, v] : b) a[k] = v;
    return a;
}

} // namespace

TEST(VoicePresetBank, HoldsSixtyFourPresetsPerFamilyInOrder)
{
    const auto& all = voicepresetbank::presets();
    ASSERT_EQ(all.size(), 256u);
    const std::pair<std::size_t, const char*> names[] = {
        {0, "Bass Opera"},   {16, "Bass Ah Tight"}, {25, "Bass Uh Wide"},        {31, "Bass Detune50"},
        {32, "Bass Ah Pluck"}, {45, "Bass Ah Soft Sustain"}, {63, "Bass Ih Ring Perc"},
        {64, "Tenor Opera"}, {255, "Soprano Ih Ring Perc"}};
    for (const auto& [i, name] : names) EXPECT_EQ(all[i].name, name) << i;
    std::set<std::string> unique;
    for (std::size_t i = 0; i < 256; ++i) {
        const VoiceFamily family = voicepresetbank::familyForIndex(int64_t(i));
        EXPECT_EQ(family, voicefamily::allCases[i / 64]);
        const std::string tag = i < 64 ? "bass" : i < 128 ? "tenor" : i < 192 ? "alto" : "soprano";
        EXPECT_EQ(all[i].tags, std::vector<std::string>{tag}) << i;
        EXPECT_EQ(all[i].dimensions.size(), 256u);
        unique.insert(all[i].name);
    }
    EXPECT_EQ(unique.size(), 256u);
    EXPECT_EQ(&voicepresetbank::presets(), &all);
}

TEST(VoicePresetBank, RecipesSetTheirDimensions)
{
    const auto base = [](float f0) { return std::map<std::size_t, float>{{0, f0}}; };
    // Tenor Opera
    expectPreset(bank(64), with(with(base(165), formants({730, 1090, 2440, 3300, 3850}, 10.8f)),
                                {{5, 0}, {47, 0.015f}, {48, 0.12f}, {49, 0.9f}, {50, 0.5f}, {53, 0.5f},
                                 {55, 5.8f}, {56, 35}, {73, 4}}));
    // Bass Glass: Q factor 2 on the bass eh formants, its own amplitude
    expectPreset(bank(13), with(with(base(98), formants({480, 1700, 2400, 3100, 3600}, 14)),
                                {{1, 0.6f}, {5, 0.08f}, {47, 0.01f}, {48, 0.1f}, {49, 0.75f}, {50, 0.8f},
                                 {53, 0.5f}, {55, 0.7f * 5.5f}, {56, 0.3f * 30}, {73, 3}}));
    // Bass Eh Pad
    expectPreset(bank(49), with(with(base(98), formants({480, 1700, 2400, 3100, 3600}, 7)),
                                {{5, 0.02f}, {47, 0.15f}, {48, 0.3f}, {49, 0.7f}, {50, 1.2f}, {53, 0.25f},
                                 {55, 3.3f}, {56, 12}, {73, 20}}));
    // Alto Tremolo: the same vibrato whatever the family
    EXPECT_EQ(bank(128 + 28).dimensions[55], 7.5f);
    EXPECT_EQ(bank(128 + 28).dimensions[56], 60.0f);
    // Soprano Eh Wide: q' = 12 x 0.5 and the default envelope
    const VoicePreset& wide = bank(192 + 19);
    EXPECT_EQ(wide.name, "Soprano Eh Wide");
    EXPECT_FLOAT_EQ(wide.dimensions[13], 6.0f);
    EXPECT_FLOAT_EQ(wide.dimensions[55], 6.0f);
    EXPECT_FLOAT_EQ(wide.dimensions[56], 40.0f);
    EXPECT_FLOAT_EQ(wide.dimensions[73], 5.0f);
    EXPECT_FLOAT_EQ(wide.dimensions[5], 0.02f);
    // Nasal lowers F1, Belt raises F1 and F2
    EXPECT_FLOAT_EQ(bank(64 + 8).dimensions[12], 390.0f * 0.85f);
    EXPECT_FLOAT_EQ(bank(64 + 9).dimensions[12], 730.0f * 1.15f);
    EXPECT_FLOAT_EQ(bank(64 + 9).dimensions[17], 1090.0f * 1.1f);
}

TEST(VoicePresetCoding, RoundTripsAndRefusesDamagedPresets)
{
    const VoicePreset& p = bank(70);
    const std::string text = p.toJson().dump();
    EXPECT_EQ(text.rfind("{\"name\":", 0), 0u) << text.substr(0, 40);
    std::string error;
    const auto back = VoicePreset::fromJson(nlohmann::json::parse(text), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, p.name);
    EXPECT_EQ(back->dimensions, p.dimensions);
    EXPECT_EQ(back->tags, p.tags);
    EXPECT_EQ(back->created.toMSecsSinceEpoch(), p.created.toMSecsSinceEpoch());

    auto good = nlohmann::json::parse(text);
    good["extra"] = 1; // ignored
    EXPECT_TRUE(VoicePreset::fromJson(good));
    auto shortList = nlohmann::json::parse(text);
    shortList["dimensions"].erase(0);
    EXPECT_TRUE(VoicePreset::fromJson(shortList)); // decodes; loading ignores it

    struct Damage {
        const char* what;
        std::function<void(nlohmann::json&)> apply;
    } damages[] = {
        {"missing name", [](auto& j) { j.erase("name"); }},
        {"missing tags", [](auto& j) { j.erase("tags"); }},
        {"name a number", [](auto& j) { j["name"] = 3; }},
        {"dimensions an object", [](auto& j) { j["dimensions"] = nlohmann::json::object(); }},
        {"a dimension a string", [](auto& j) { j["dimensions"][5] = "x"; }},
        {"created not a date", [](auto& j) { j["created"] = "yesterday"; }},
        {"created a number", [](auto& j) { j["created"] = 12; }},
        {"a tag a number", [](auto& j) { j["tags"][0] = 1; }},
        {"not an object", [](auto& j) { j = nlohmann::json::array(); }},
    };
    for (const auto& d : damages) {
        auto j = nlohmann::json::parse(text);
        d.apply(j);
        std::string why;
        EXPECT_FALSE(VoicePreset::fromJson(j, &why)) << d.what;
        EXPECT_FALSE(why.empty()) << d.what;
    }
}

TEST_F(VoiceVectorTest, LoadingAPresetSetsTheVectorAndReachesTheChoir)
{
    const auto vector = s.voiceVector.get();
    std::vector<float> shortList = bank(64).dimensions;
    shortList.pop_back();
    s.loadVoicePreset(shortList);
    EXPECT_EQ(s.voiceVector.get(), vector);

    s.loadVoicePreset(bank(64).dimensions); // Tenor Opera
    EXPECT_EQ(std::vector<float>(s.voiceVector.get().begin(), s.voiceVector.get().begin() + 160),
              std::vector<float>(bank(64).dimensions.begin(), bank(64).dimensions.begin() + 160));
    EXPECT_EQ(u(0), 4.0f);
    EXPECT_FLOAT_EQ(u(1), 5.8f);
    EXPECT_EQ(u(2), 35.0f);
    EXPECT_EQ(u(6), 0.015f);
    for (int j = 0; j < 25; ++j) EXPECT_EQ(u(20 + j), vv(std::size_t(160 + j))) << j;
    EXPECT_EQ(s.formantCurrentFreqs.get(), (std::vector<float>{730, 1090, 2440, 3300, 3850}));
    EXPECT_FLOAT_EQ(s.formantCurrentQs.get()[2], 19.44f);

    // with another instrument built, only the vector changes
    enterMode(Case::drums);
    const auto before = ext();
    s.loadVoicePreset(bank(0).dimensions);
    EXPECT_EQ(vv(0), 98.0f);
    EXPECT_EQ(ext(), before);
}

TEST_F(VoiceVectorTest, AFormantDimensionChangesWhatTheChoirSings)
{
    s.choirVariation = 0.0f;
    loadDefaults();
    s.choirNoteOn(55, 110);
    const auto before = render(24000, 32768);
    s.setVoiceDimension(18, 2000); // F2 from 1090 to 2000 Hz
    const auto after = render(24000, 32768);
    const double rise = db(bandEnergy(after, 1850, 2200) / bandEnergy(before, 1850, 2200));
    const double fall = db(bandEnergy(after, 1000, 1200) / bandEnergy(before, 1000, 1200));
    EXPECT_GT(rise, 10.0);
    EXPECT_LT(fall, -6.0);
}
