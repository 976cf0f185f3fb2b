#pragma once
// A headless engine model whose arrangement plays through the real render callback: tracks and
// clips of files the test writes, rendered host buffer by host buffer with the stream reader
// serving every stream before each buffer (as an offline render does), unless a test wants the
// reader left to itself.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "support/Tones.h"
#include "support/WavFile.h"

namespace zv::test {

class ArrangementFixture : public ::testing::Test {
public:
    QTemporaryDir dir;
    ZelvarEngine engine{48000, 256};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.startHeadless()) << "graph walker library not found";
        engine.setMasterGain(1.0f);
    }
    void TearDown() override { engine.stop(); }

    AudioCallbackState& cb() { return *engine.callbackState; }
    ArrangementPlayback& playback() { return *engine.arrangement; }

    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string wav(const std::string& name, const std::vector<float>& samples, uint16_t channels = 2,
                    uint32_t rate = 48000)
    {
        return writeFloatWav(path(name), samples, channels, rate);
    }
    // Stereo frames whose value is the frame's index times `step` (a file frame can be read back).
    static std::vector<float> ramp(size_t frames, float step = 1e-6f)
    {
        std::vector<float> v(frames * 2);
        for (size_t i = 0; i < frames; ++i) v[2 * i] = v[2 * i + 1] = float(i) * step;
        return v;
    }

    uint32_t addTrack(const std::string& name = "Audio")
    {
        ZelvarEngine::ProjectTrack t;
        t.name = name;
        t.id = "trk-" + std::to_string(engine.projectTracks.size() + 1);
        engine.projectTracks.push_back(t);
        return uint32_t(engine.projectTracks.size() - 1);
    }
    void addClip(uint32_t track, const std::string& file, uint64_t start, uint64_t length, uint64_t offset = 0)
    {
        engine.projectTracks[track].clips.push_back({file, start, start + length, offset});
    }
    // What the main thread does after every edit.
    void publish()
    {
        engine.publishArrangement();
        engine.applyProjectTrackMix();
    }

    void play(uint64_t from = 0)
    {
        engine.seek(from);
        engine.play();
    }
    // Renders `frames` in host buffers of `block` frames; with `serve`, every stream is read ahead
    // before each buffer.
    std::vector<float> render(size_t frames, uint32_t block = 256, bool serve = true)
    {
        std::vector<float> out(frames * 2, 0.0f);
        for (size_t done = 0; done < frames;) {
            const uint32_t n = uint32_t(std::min<size_t>(block, frames - done));
            if (serve) {
                EXPECT_TRUE(playback().serve()) << "the reader did not answer";
            }
            hostAudioCallback(nullptr, out.data() + 2 * done, n, 0);
            done += n;
        }
        return out;
    }

};

} // namespace zv::test
