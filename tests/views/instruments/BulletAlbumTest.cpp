// The bullet panel on a headless engine (the waveform and count it sends when shown and when
// its slider moves) and the album slice browser over a temporary album folder (catalogue
// figures, slice lists, tracks and slices that load into the sample player and restart).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "state/InstrumentFixture.h"
#include "support/WavFile.h"
#include "views/instruments/sampler/AlbumBrowserView.h"
#include "views/instruments/sampler/ArcadeButton.h"
#include "views/instruments/sampler/BulletView.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {
namespace {

using album::AlbumTab;

TEST_F(InstrumentTest, BulletSendsItsSineAndCountOnShowAndOnEveryMove)
{
    const std::vector<float> w = BulletView::makeWaveform();
    ASSERT_EQ(w.size(), 1024u);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_GT(w[1], 0.0f) << "rises first";
    EXPECT_NEAR(w[32], 1.0f, 1e-6);
    EXPECT_NEAR(w[128 * 7 + 96], -1.0f, 1e-6) << "eight periods of 128 samples";

    cb()->bulletBufferCap = 3;
    BulletPanelModel model;
    auto view = std::make_unique<BulletView>(s, model);
    view->resize(700, 600);
    view->show();
    drainEvents();
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::bullet);
    ASSERT_EQ(cb()->bulletWaveformLength.load(), 1024);
    for (int i : {0, 32, 500, 1023}) EXPECT_FLOAT_EQ(cb()->bulletWaveform[i], w[static_cast<std::size_t>(i)]);
    EXPECT_EQ(cb()->bulletBufferCap.load(), 8);
    EXPECT_EQ(view->readout(), "8");

    struct Row {
        int slider;
        int64_t sent;
        const char* shown;
    };
    for (const Row& r : {Row{1, 1, "1"}, Row{48, 48, "48"}, Row{17, 17, "17"}}) {
        view->slider()->setValue(r.slider);
        EXPECT_EQ(cb()->bulletBufferCap.load(), r.sent);
        EXPECT_EQ(view->readout(), r.shown);
    }
    // Shown again (the window keeps the model), the count it holds is sent again.
    view.reset();
    cb()->bulletBufferCap = 2;
    view = std::make_unique<BulletView>(s, model);
    view->show();
    drainEvents();
    EXPECT_EQ(cb()->bulletBufferCap.load(), 17);

    // The canvas draws the sine in silver across its whole width.
    const QImage img = renderWidget(*view->canvas(), 1.0);
    int inked = 0;
    for (int x = 0; x < img.width(); x += 10)
        for (int y = 2; y < img.height() - 2; ++y)
            if (distance(img.pixelColor(x, y), BulletView::bulletSilver()) < 60) {
                ++inked;
                break;
            }
    EXPECT_GT(inked, img.width() / 10 - 3);
}

TEST(AlbumCatalogue, TrackFigures)
{
    ASSERT_EQ(album::tracks().size(), 16u);
    double total = 0;
    int at127 = 0, arps = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const auto& t = album::tracks()[i];
        EXPECT_EQ(t.number, int(i + 1));
        EXPECT_TRUE(t.id.startsWith(QString::asprintf("%02d_", t.number)));
        total += t.duration;
        at127 += t.tempo == 127.8;
        arps += t.arpSignature.has_value();
    }
    EXPECT_NEAR(total, 2934, 1e-6);
    EXPECT_EQ(at127, 10);
    EXPECT_EQ(arps, 8);
    EXPECT_EQ(album::totalMinutes(), 48);

    album::TrackInfo t = album::tracks()[0];
    struct D {
        double seconds;
        const char* text;
    };
    for (const D& d : {D{225.9, "3:45"}, D{65.9, "1:05"}, D{600, "10:00"}, D{59.99, "0:59"}}) {
        t.duration = d.seconds;
        EXPECT_EQ(t.durationFormatted(), d.text);
    }
    struct C {
        double conf, density, rms;
        const char* character;
    };
    for (const C& c : {C{0.6, 9, 0.1, "Arpeggiated"}, C{0.5, 8, 0.1, "Dense"}, C{0, 7, 0.1, "Melodic"}, C{0, 1.5, 0.3, "Ambient"},
                       C{0, 2, 0.2, "Melodic"}, C{0, 4, 0.3, "Intense"}, C{0, 4, 0.25, "Melodic"}}) {
        t.arpConfidence = c.conf;
        t.onsetDensity = c.density;
        t.rms = c.rms;
        EXPECT_EQ(t.character(), c.character) << c.conf << " " << c.density << " " << c.rms;
    }
    t.spectralCentroid = 3350;
    t.onsetDensity = 2.4;
    t.rms = 0.19;
    EXPECT_NEAR(t.soundColor().hsvHueF(), 0.5, 1e-3);
    EXPECT_NEAR(t.soundColor().hsvSaturationF(), 0.3, 1e-3);
    EXPECT_NEAR(t.soundColor().valueF(), 0.65, 1e-3);
    t.spectralCentroid = 6000;
    t.onsetDensity = 12;
    t.rms = 0.5;
    EXPECT_NEAR(t.soundColor().hsvHueF(), 0.85, 1e-3);
    EXPECT_NEAR(t.soundColor().hsvSaturationF(), 0.9, 1e-3);
    EXPECT_NEAR(t.soundColor().valueF(), 0.95, 1e-3);

    EXPECT_EQ(album::tracks()[0].displayTitle(), "First Light");
    EXPECT_EQ(album::tracks()[2].displayTitle(), "Ember");
    EXPECT_EQ(album::sourceDisplayName(album::tracks()[5].id), "Night Garden");
    EXPECT_EQ(album::sourceDisplayName("99_nothing"), "99_nothing");
    EXPECT_EQ(album::tabFromRaw("Reradi"), AlbumTab::arcade);
    EXPECT_EQ(album::tabFromRaw("reradi"), std::nullopt);
}

class AlbumTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        slices = album::slicesDir(QDir::homePath());
        wav = album::wavDir(QDir::homePath());
    }
    QString put(const QString& dir, const QString& name, double hz = 440)
    {
        QDir().mkpath(dir);
        std::vector<float> x(4800);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.4f * float(std::sin(2 * M_PI * hz * double(i) / 48000));
        writeFloatWav((dir + "/" + name).toStdString(), x, 1);
        return dir + "/" + name;
    }
    QString slices, wav;
};

TEST_F(AlbumTest, SliceListsFromTheFolders)
{
    const QString t1 = album::tracks()[0].id, t2 = album::tracks()[1].id;
    const QString loops = slices + "/loops";
    put(loops, t2 + "_8beat_a.wav");
    put(loops, t1 + "_loop.wav");
    put(loops, "stray.wav");
    put(loops, "notes.txt");
    put(loops, "upper.WAV");
    QDir().mkpath(loops + "/sub.wav.d");
    const auto list = album::slicesForTab(AlbumTab::loops, slices);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].file, t1 + "_loop.wav");
    EXPECT_EQ(list[0].source, t1);
    EXPECT_EQ(list[0].detail, QString("4 beats @ %1 BPM").arg(int64_t(album::tracks()[0].tempo)));
    EXPECT_EQ(list[0].key, album::tracks()[0].key);
    EXPECT_EQ(list[1].detail, QString("8 beats @ %1 BPM").arg(int64_t(album::tracks()[1].tempo)));
    EXPECT_EQ(list[2].source, "stray");
    EXPECT_EQ(list[2].detail, "4 beats @ 128 BPM");
    EXPECT_EQ(list[2].key, "?");
    EXPECT_EQ(list[2].mode, "");
    EXPECT_EQ(list[2].trackColor, album::colors::accent());

    put(slices + "/arp-phrases", t1 + "_arp_up3.wav");
    put(slices + "/arp-phrases", t1 + "_phrase.wav");
    const auto arps = album::slicesForTab(AlbumTab::arpPhrases, slices);
    ASSERT_EQ(arps.size(), 2u);
    EXPECT_EQ(arps[0].detail, "Pattern: up3");
    EXPECT_EQ(arps[1].detail, "Arp phrase");
    EXPECT_TRUE(album::slicesForTab(AlbumTab::textures, slices).empty()) << "a missing folder lists nothing";
    EXPECT_TRUE(album::slicesForTab(AlbumTab::tracks, slices).empty());
}

TEST_F(AlbumTest, TracksAndSlicesLoadIntoTheSamplePlayerAndRestart)
{
    const album::TrackInfo& first = album::tracks()[0];
    put(wav, first.id + ".wav");
    put(slices + "/arcade", album::tracks()[3].id + "_hit.wav", 880);

    AlbumBrowserView view(s);
    view.resize(1000, 700);
    view.show();
    drainEvents();
    EXPECT_EQ(view.selectedTab(), AlbumTab::tracks);
    EXPECT_EQ(view.items().size(), 16u);
    EXPECT_EQ(view.activeTrack(), nullptr);

    s.activateInstrumentForTab("drums");
    // A track whose file is missing does nothing.
    view.toggleTrack(album::tracks()[1]);
    EXPECT_FALSE(view.activeTrackId());
    EXPECT_NE(s.forthInstrument, ForthInstrument::arcade);

    QTest::mouseClick(view.items()[0], Qt::LeftButton, {}, view.items()[0]->rect().center());
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade);
    EXPECT_EQ(view.activeTrackId(), first.id);
    ASSERT_TRUE(waitFor([&] { return s.arcadeSampleName.get() == (first.id + ".wav").toStdString() && s.arcadePlaying.get(); }));
    view.toggleTrack(first);
    EXPECT_FALSE(s.arcadePlaying.get()) << "the playing track stops";
    view.toggleTrack(first);
    EXPECT_TRUE(s.arcadePlaying.get()) << "and plays again without a reload";

    // A slice loads, makes its source track current and restarts after a moment.
    s.arcadeStop();
    view.selectTab(AlbumTab::arcade);
    ASSERT_EQ(view.shownSlices().size(), 1u);
    QTest::mouseClick(view.items()[0], Qt::LeftButton, {}, view.items()[0]->rect().center());
    EXPECT_EQ(view.activeTrackId(), album::tracks()[3].id);
    EXPECT_FALSE(s.arcadePlaying.get()) << "the restart comes 0.05 s later";
    ASSERT_TRUE(waitFor([&] { return s.arcadeSampleName.get() == (album::tracks()[3].id + "_hit.wav").toStdString() && s.arcadePlaying.get(); }));

    // A slice whose file has gone does nothing.
    QFile::remove(slices + "/arcade/" + view.shownSlices()[0].file);
    s.arcadeStop();
    view.loadSlice(view.shownSlices()[0]);
    drainEvents();
    EXPECT_FALSE(s.arcadePlaying.get());

    // Empty tab for a missing folder; the rendering uses the browser's own background.
    view.selectTab(AlbumTab::textures);
    EXPECT_TRUE(view.items().empty());
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = renderWidget(view, dpr);
        EXPECT_TRUE(near(img.pixelColor(int(500 * dpr), int(300 * dpr)), album::colors::bg(), 3));
    }
}

} // namespace
} // namespace zv::test
