#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WavFile.h"

using namespace zv;

TEST(Probe, Levels)
{
    test::TempHome home;
    EngineState s;
    test::useHeadlessHost(s, home);
    ASSERT_TRUE(s.engine->startHeadless());
    s.setMasterGain(1.0f);
    auto* cb = s.engine->callbackState.get();
    printf("path=%d eq=%d fi=%d\n", int(cb->activeAudioPath.load()), int(cb->smeMasterEQEnabled.load()), int(s.forthInstrument));
    std::vector<float> dc(48000 * 2, 0.25f);
    for (int i = 0; i < 48000; ++i) dc[2*i] = dc[2*i+1] = (i == 200) ? 0.5f : (i > 10000 ? 0.25f : 0.0f);
    const std::string f = test::writeFloatWav((home.path() + "/dc.wav").toStdString(), dc);
    s.addArrangementTrack("A", std::nullopt, 0);
    s.addArrangementClip(0, f, 1000, 48000);
    s.seek(0); s.play();
    std::vector<float> out(60416 * 2);
    for (size_t d = 0; d < 60000; d += 512) { s.engine->arrangement->serve(); hostAudioCallback(nullptr, out.data() + 2*d, 512, 0); }
    float mx = 0; for (size_t i = 0; i < 1000; ++i) mx = std::max(mx, std::fabs(out[i]));
    printf("before clip max %g\n", mx);
    printf("imp %.9g %.9g  around %.9g %.9g\n", out[2*1200], out[2*1200+1], out[2*1199], out[2*1201]);
    for (int t : {11100, 20000, 40000, 48000}) printf("dc at %d: %.9g\n", t, out[2*t]);
    mx = 0; for (size_t i = 49100; i < 60000; ++i) mx = std::max(mx, std::fabs(out[2*i]));
    printf("after clip max %g\n", mx);
    s.engine->stop();
}
