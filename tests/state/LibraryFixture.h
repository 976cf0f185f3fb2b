#pragma once
// A private home with a folder of real audio files for the library tests: WAV written by hand,
// FLAC through libsndfile, and files that only look like audio.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DecodeFixtures.h"
#include "state/AudioLibraryItem.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

namespace zv::test {

class LibraryTest : public ::testing::Test {
protected:
    std::string root() const { return (home.path() + "/lib").toStdString(); }
    std::string at(const std::string& rel) const { return root() + "/" + rel; }

    // A 16-bit PCM WAV of the given shape.
    void wav(const std::string& rel, uint32_t rate = 44100, uint16_t channels = 2, int64_t frames = 4410)
    {
        mkdirFor(rel);
        fixtures::WavSpec spec;
        spec.rate = rate;
        spec.channels = channels;
        const std::string data = fixtures::encodeSamples(fixtures::signal(frames, channels, int(rate)), 1, 16, nullptr);
        ASSERT_TRUE(fixtures::writeFile(at(rel), fixtures::wavBytes(spec, data)));
    }
    void text(const std::string& rel, const std::string& bytes = "not audio")
    {
        mkdirFor(rel);
        ASSERT_TRUE(fixtures::writeFile(at(rel), bytes));
    }
    void mkdirFor(const std::string& rel)
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(at(rel))).absolutePath());
    }

    static const AudioLibraryItem* find(const std::vector<AudioLibraryItem>& items, const std::string& path)
    {
        for (const auto& i : items)
            if (i.fullPath == path) return &i;
        return nullptr;
    }
    static int count(const std::vector<AudioLibraryItem>& items, const std::string& path)
    {
        int n = 0;
        for (const auto& i : items) n += i.fullPath == path;
        return n;
    }

    TempHome home;
    LineCapture lines;
};

} // namespace zv::test
