// Walking a folder for the library: nested folders, hidden entries, links that loop or dangle,
// pipes and files that only look like audio; display names and header probes.
#include <QDir>
#include <cmath>

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LibraryFixture.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "state/AudioLibraryWalk.h"

using namespace zv;
using namespace zv::test;

TEST(AudioLibraryWalk, DisplayNamesAndAudioNames)
{
    EXPECT_EQ(AudioLibraryWalk::displayName("my_kick-01.WAV"), "My Kick 01");
    EXPECT_EQ(AudioLibraryWalk::displayName("BIG snare.aif"), "Big Snare");
    EXPECT_EQ(AudioLibraryWalk::displayName("take.two.flac"), "Take.two");
    EXPECT_EQ(AudioLibraryWalk::displayName("ÄRGER_über.wav"), "Ärger Über");
    EXPECT_TRUE(AudioLibraryWalk::isAudioFileName("Loop.WAV"));
    EXPECT_TRUE(AudioLibraryWalk::isAudioFileName("x.opus"));
    EXPECT_FALSE(AudioLibraryWalk::isAudioFileName("x.wav.txt"));
    EXPECT_FALSE(AudioLibraryWalk::isAudioFileName("wav"));
    EXPECT_EQ(AudioLibraryWalk::lowerExtension("Loop.WAV"), "wav");
    EXPECT_EQ(AudioLibraryWalk::itemId("scan-", "/a"), AudioLibraryWalk::itemId("scan-", "/a"));
    EXPECT_NE(AudioLibraryWalk::itemId("scan-", "/a"), AudioLibraryWalk::itemId("scan-", "/b"));
    EXPECT_TRUE(AudioLibraryWalk::itemId("recent-", "/a").starts_with("recent-"));
}

TEST_F(LibraryTest, TheWalkFindsAudioBelowEveryFolderAndSkipsWhatItCannotRead)
{
    wav("Kicks/my_kick-01.WAV", 44100, 2, 4410);
    mkdirFor("Kicks/deep/er/x");
    ASSERT_TRUE(fixtures::writeSndfile(at("Kicks/deep/er/snare.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                                       fixtures::signal(24000, 1, 48000), 1, 48000));
    text("notes.txt");
    wav(".hidden.wav");
    wav(".hiddendir/inside.wav");
    text("fake.ogg", "OggS but not really");
    wav("folder.wav/inner.wav");
    ASSERT_EQ(::symlink("..", at("Kicks/up").c_str()), 0) << "a link back to an ancestor";
    ASSERT_EQ(::symlink("self", at("self").c_str()), 0) << "a link to itself";
    ASSERT_EQ(::symlink("missing.wav", at("dangling.wav").c_str()), 0);
    ASSERT_EQ(::mkfifo(at("pipe.wav").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(at("Kicks/my_kick-01.WAV").c_str(), at("alias.wav").c_str()), 0);

    ForthDecodeEngine decoder;
    ASSERT_TRUE(decoder.isAvailable());
    const AudioLibraryWalk::Result r = AudioLibraryWalk::walk(root(), &decoder);

    std::set<std::string> found;
    for (const auto& i : r.items) found.insert(*i.fullPath);
    EXPECT_EQ(found, (std::set<std::string>{at("Kicks/my_kick-01.WAV"), at("Kicks/deep/er/snare.flac"), at("fake.ogg"),
                                            at("folder.wav/inner.wav"), at("alias.wav")}))
        << "a link to a file is listed under its own name; a folder, pipe or hidden entry is not";
    EXPECT_EQ(r.items.size(), found.size()) << "the loop back to the root adds nothing twice";

    const AudioLibraryItem* kick = find(r.items, at("Kicks/my_kick-01.WAV"));
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->name, "My Kick 01");
    EXPECT_EQ(kick->file, "my_kick-01.WAV");
    EXPECT_EQ(kick->category, "Kicks");
    EXPECT_EQ(kick->producer, "Library");
    EXPECT_EQ(kick->description, "44100Hz 2ch WAV");
    EXPECT_EQ(kick->tags, std::vector<std::string>{"wav"});
    EXPECT_DOUBLE_EQ(kick->durationSeconds, 0.1);
    EXPECT_EQ(kick->id, AudioLibraryWalk::itemId("scan-", at("Kicks/my_kick-01.WAV")));

    const AudioLibraryItem* snare = find(r.items, at("Kicks/deep/er/snare.flac"));
    ASSERT_TRUE(snare);
    EXPECT_EQ(snare->category, "er");
    EXPECT_EQ(snare->description, "48000Hz 1ch FLAC");
    EXPECT_DOUBLE_EQ(snare->durationSeconds, 0.5);

    const AudioLibraryItem* fake = find(r.items, at("fake.ogg"));
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->description, "OGG") << "listed, with no length";
    EXPECT_EQ(fake->durationSeconds, 0.0);

    EXPECT_TRUE(lines.has("[AudioFileScanner] Skipping " + at("self") + ": "));
    EXPECT_TRUE(lines.has("[AudioFileScanner] Skipping " + at("dangling.wav") + ": "));
    EXPECT_FALSE(lines.has(at("pipe.wav"))) << "a pipe is passed over without opening it";
    EXPECT_EQ(r.folders.front(), root());
    EXPECT_NE(std::find(r.folders.begin(), r.folders.end(), at("Kicks/deep/er")), r.folders.end());
    EXPECT_EQ(std::find(r.folders.begin(), r.folders.end(), at(".hiddendir")), r.folders.end());
}

TEST_F(LibraryTest, AnUnreadableFolderIsSkippedWithALine)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    wav("open/a.wav");
    wav("closed/b.wav");
    ASSERT_EQ(::chmod(at("closed").c_str(), 0), 0);
    const AudioLibraryWalk::Result r = AudioLibraryWalk::walk(root(), nullptr);
    ::chmod(at("closed").c_str(), 0755);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].fullPath, at("open/a.wav"));
    EXPECT_TRUE(lines.has("[AudioFileScanner] Skipping " + at("closed") + ": Permission denied"));
}

TEST_F(LibraryTest, AMissingRootYieldsNothingQuietly)
{
    const AudioLibraryWalk::Result r = AudioLibraryWalk::walk(at("nowhere"), nullptr);
    EXPECT_TRUE(r.items.empty());
    EXPECT_TRUE(r.folders.empty());
    EXPECT_TRUE(lines.lines().empty());
}

TEST_F(LibraryTest, CompressedFilesGetTheirLengthFromTheirHeaders)
{
    std::string why;
    mkdirFor("m/x");
    if (!fixtures::writeFfmpeg(at("m/tone.m4a"), "aac", "ipod", fixtures::signal(48000, 2, 48000), 2, 48000, &why))
        GTEST_SKIP() << why;
    ForthDecodeEngine decoder;
    const AudioLibraryWalk::FileMeta meta = AudioLibraryWalk::probe(at("m/tone.m4a"), &decoder);
    EXPECT_EQ(meta.description, "48000Hz 2ch M4A");
    EXPECT_NEAR(meta.duration, 1.0, 0.05);
}

TEST_F(LibraryTest, TheWalkStopsWhenCancelledAndPassesOverKnownFiles)
{
    for (int i = 0; i < 20; ++i) wav("many/f" + std::to_string(i) + ".wav");
    std::atomic<bool> cancelled{true};
    AudioLibraryWalk::Options options;
    options.cancelled = &cancelled;
    EXPECT_TRUE(AudioLibraryWalk::walk(root(), nullptr, options).items.empty());

    // Known paths are passed over; only the new files are probed and listed.
    const std::unordered_set<std::string> known{at("many/f0.wav"), at("many/f1.wav")};
    options = {};
    options.known = &known;
    EXPECT_EQ(AudioLibraryWalk::walk(root(), nullptr, options).items.size(), 18u);
    options.mode = AudioLibraryWalk::Mode::foldersOnly;
    const AudioLibraryWalk::Result folders = AudioLibraryWalk::walk(root(), nullptr, options);
    EXPECT_TRUE(folders.items.empty());
    EXPECT_EQ(folders.folders, (std::vector<std::string>{root(), at("many")}));
}
