// Vintage poly patches: the record's defaults, its JSON file (every key, compact, in declaration
// order), saving and loading by number, and damaged or foreign files refused without harm.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Paths.h"
#include "state/EngineState.h"
#include "support/FileBytes.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;
using Patch = EngineState::VintagePolyPatch;

namespace {

class VintagePolyPatches : public ::testing::Test {
protected:
    void write(const std::string& path, const std::string& bytes)
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
};

// Every field changed from its default, so a field that is not written or not read shows.
Patch edited()
{
    Patch p;
    p.name = "Brass \"1\" ☆";
    p.volume = 0.1f, p.balance = 0.2f, p.masterTune = 0.3f, p.chordMode = true, p.portamento = 0.4f;
    p.unison = true, p.osc2Detune = 0.6f, p.lfoRate = 0.7f, p.lfoWaveform = 6, p.mod1Depth = 0.8f;
    p.mod1Osc1Freq = p.mod1Osc2Freq = p.mod1FilterFreq = true, p.mod2Depth = 0.9f;
    p.mod2Osc1PW = p.mod2Osc2PW = p.mod2VolumeMod = true, p.osc1Freq = 0.11f, p.osc1Saw = false;
    p.osc1Pulse = true, p.osc1PulseWidth = 0.12f, p.oscSync = true, p.osc2FEnv = true, p.osc2Freq = 0.13f;
    p.osc2Saw = false, p.osc2Pulse = true, p.osc2PulseWidth = 0.14f, p.filterFreq = 0.15f, p.filterReso = 0.16f;
    p.filterMod = 0.17f, p.filter4Pole = false, p.filterNoise = true, p.filterOsc1 = false, p.filterOsc2 = false;
    p.filterTrack = true, p.fEnvA = 1.5f, p.fEnvD = 1.6f, p.fEnvS = 0.18f, p.fEnvR = 4.5f, p.fEnvMode = 12;
    p.lEnvA = 1.1f, p.lEnvD = 1.2f, p.lEnvS = 0.19f, p.lEnvR = 3.3f, p.lEnvMode = 15, p.transpose = -24;
    p.holdMode = true, p.arpMode = 11, p.arpRate = 0.21f, p.arpGate = 0.22f, p.arpOctaves = 3;
    p.vintageMode = 7, p.seqLength = 64;
    p.seqSteps = std::vector<bool>(64, false);
    p.seqSteps[0] = p.seqSteps[13] = p.seqSteps[63] = true;
    return p;
}

} // namespace

TEST_F(VintagePolyPatches, SavedPatchesLoadBackFieldForField)
{
    for (const Patch& p : {Patch{}, edited()}) {
        SCOPED_TRACE(p.name);
        const auto path = s.vintagePolySavePatch(p, 3);
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, (paths::appData() + "/VintagePolyPatches/003.json").toStdString());
        const auto back = s.vintagePolyLoadPatch(3);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, p);
    }
    EXPECT_TRUE(lines.has("[VintagePoly-PATCH] saved Init → 003.json"));
    EXPECT_TRUE(lines.has("[VintagePoly-PATCH] loaded Init from 003.json"));
    EXPECT_EQ(QDir(paths::appData() + "/VintagePolyPatches").entryList(QDir::Files).size(), 1)
        << "saving again replaces the file and leaves no temporary behind";
}

TEST_F(VintagePolyPatches, TheFileIsOneCompactObjectOfEveryKeyInOrder)
{
    Patch p;
    p.name = "";
    const auto path = s.vintagePolySavePatch(p, 7);
    ASSERT_TRUE(path);
    const std::string text = test::readAll(*path);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos) << "compact";
    EXPECT_EQ(text.rfind(R"({"name":"","volume":0.75,"balance":0.5,"masterTune":0.5,"chordMode":false,)", 0), 0u) << text;
    const auto j = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(j.size(), 55u);
    EXPECT_EQ(j.back().size(), 64u) << "the step pattern is last";
    EXPECT_EQ(std::next(j.begin(), 54).key(), "seqSteps");
    EXPECT_EQ(j["seqLength"], 16);
    EXPECT_TRUE(lines.has("[VintagePoly-PATCH] saved  → 007.json")) << "an empty name is written unchanged";
}

TEST_F(VintagePolyPatches, FileNamesHaveAtLeastThreeDigits)
{
    for (auto [n, name] : std::vector<std::pair<int64_t, std::string>>{{7, "007.json"}, {123, "123.json"}, {1000, "1000.json"}}) {
        const auto path = s.vintagePolySavePatch(Patch{}, n);
        ASSERT_TRUE(path);
        EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).fileName().toStdString(), name);
    }
}

TEST_F(VintagePolyPatches, DamagedOrForeignFilesAreRefusedWithAReason)
{
    nlohmann::json full = nlohmann::json::parse(Patch{}.toJson());
    auto without = [&](const char* key) {
        nlohmann::json j = full;
        j.erase(key);
        return j.dump();
    };
    auto with = [&](const char* key, nlohmann::json v) {
        nlohmann::json j = full;
        j[key] = v;
        return j.dump();
    };
    struct Row {
        std::string bytes;
        std::string reason;
    } rows[] = {
        {without("vintageMode"), "missing key \"vintageMode\""},
        {with("volume", "loud"), "key \"volume\" has the wrong type"},
        {with("transpose", 1.5), "key \"transpose\" has the wrong type"},
        {with("chordMode", 1), "key \"chordMode\" has the wrong type"},
        {with("seqSteps", nlohmann::json::array({true, 3})), "key \"seqSteps\" has the wrong type"},
        {with("volume", 1e300), "key \"volume\" has the wrong type"},
        {with("arpOctaves", 18446744073709551615ull), "key \"arpOctaves\" has the wrong type"},
        {full.dump().substr(0, 40), "not a JSON document"},
        {"[1,2,3]", "not a vintage poly patch (no JSON object)"},
        {std::string("\x00\xff\x10", 3), "not a JSON document"},
    };
    const std::string path = EngineState::vintagePolyPatchPath(5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        write(path, r.bytes);
        std::string why;
        EXPECT_FALSE(s.vintagePolyLoadPatch(5, &why));
        EXPECT_EQ(why, r.reason);
        EXPECT_TRUE(lines.has("[VintagePoly-PATCH] 005.json not loaded: " + r.reason));
        EXPECT_EQ(test::readAll(path), r.bytes) << "the file is left as it was";
    }
}

TEST_F(VintagePolyPatches, ExtraKeysAndAnyStepCountLoad)
{
    nlohmann::json j = nlohmann::json::parse(Patch{}.toJson());
    j["futureKnob"] = 3;
    j["seqSteps"] = nlohmann::json::array({true, false, true});
    write(EngineState::vintagePolyPatchPath(9), j.dump());
    const auto p = s.vintagePolyLoadPatch(9);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->seqSteps, (std::vector<bool>{true, false, true}));
}

TEST_F(VintagePolyPatches, ANumberWithoutAFileLoadsNothingSilently)
{
    EXPECT_FALSE(s.vintagePolyLoadPatch(42));
    EXPECT_FALSE(lines.has("[VintagePoly-PATCH]"));
}

TEST_F(VintagePolyPatches, AFailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(s.vintagePolySavePatch(edited(), 4));
    const std::string path = EngineState::vintagePolyPatchPath(4);
    const std::string before = test::readAll(path);
    // A folder where the temporary file would go cannot take the write.
    QFile::setPermissions(QFileInfo(QString::fromStdString(path)).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    std::string why;
    const bool refused = !s.vintagePolySavePatch(Patch{}, 4, &why);
    QFile::setPermissions(QFileInfo(QString::fromStdString(path)).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    EXPECT_TRUE(refused);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(test::readAll(path), before);
}
