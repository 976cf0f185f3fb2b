// The whole window as a user sees it at 1600 × 1000, in both themes and at both scales: the
// regions where the layout puts them, in their theme colours. The pictures go to the test's
// temporary folder, kept (and named on the output) with ZELVAR_KEEP_GALLERY=1. Also: the README
// names exactly the panels the window cannot show yet.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

#include "app/MainWindow.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/PanelOverWaveform.h"
#include "views/main/VersionStamp.h"

using namespace zv;
using namespace zv::test;

namespace {

// A stand-in that shows its type name in a box, to see where each region lands.
class LabelledStandIn : public StandIn {
public:
    using StandIn::StandIn;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(ZelvarColors::textDisabled(), 1, Qt::DashLine));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(ZelvarColors::textSecondary());
        p.setFont(ZelvarFonts::themed(11));
        p.drawText(rect(), Qt::AlignCenter, objectName());
    }
};

class Picture : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        keep = qEnvironmentVariableIntValue("ZELVAR_KEEP_GALLERY") == 1;
        dir.setAutoRemove(!keep);
        engine.audioHostLibraryName = "zv_audio_absent";
        engine.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    }
    void TearDown() override {
        if (keep) std::cout << "main window pictures: " << dir.path().toStdString() << std::endl;
        ThemeTest::TearDown();
    }
    void save(const QImage& img, const QString& name) { ASSERT_TRUE(img.save(dir.filePath(name + ".png"))); }

    EngineState engine{48000, 256};
    QTemporaryDir dir;
    bool keep = false;
};

} // namespace

TEST_F(Picture, WholeWindowAt1600x1000InBothThemes) {
    MainWindow window(engine);
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* content = qobject_cast<ContentView*>(window.centralWidget());
    ASSERT_TRUE(content) << "the root view is the window's content";
    const QPoint origin = content->mapTo(&window, QPoint());
    const MainLayout& l = content->contentArea()->layout();
    const QPointF area = content->contentArea()->pos() + QPointF(origin);

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(window, dpr);
            save(img, QString("window-%1-%2x").arg(theme).arg(int(dpr)));
            const QString what = theme + " " + QString::number(dpr);
            // The work column on the window's background, the right-hand panel on its own.
            EXPECT_TRUE(near(at(img, area.x() + 300, area.y() + 100), ZelvarColors::bgPrimary())) << what.toStdString();
            EXPECT_TRUE(near(at(img, area.x() + l.rightPanel.center().x(), area.y() + l.rightPanel.center().y()),
                             ZelvarColors::bgSecondary()))
                << what.toStdString();
            // The two divider bars.
            const QColor bar = over(black(0.7), ZelvarColors::bgPrimary());
            EXPECT_TRUE(near(at(img, area.x() + 300, area.y() + l.splitDivider.center().y()), bar, 30));
            EXPECT_TRUE(near(at(img, area.x() + l.rightDivider.center().x(), area.y() + 300), bar, 30));
            // The version stamp's faint white in the bottom-right corner (lost on the light
            // theme's background, as drawn).
            if (theme != ThemeManager::darkId) continue;
            const QRect stamp = content->versionStamp()->geometry().translated(origin);
            bool ink = false;
            for (int x = stamp.left(); x < stamp.right() && !ink; ++x)
                for (int y = stamp.top(); y < stamp.bottom() && !ink; ++y)
                    ink = distance(at(img, x + 0.5, y + 0.5), ZelvarColors::bgPrimary()) > 10;
            EXPECT_TRUE(ink) << "version stamp";
        }
    }
    window.close();
}

// Every region and router filled with labelled stand-ins, and the modal layer open, to see
// where each lands.
TEST_F(Picture, RegionsWithStandIns) {
    ContentView view(engine, standInRegistry<LabelledStandIn>());
    view.resize(1600, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.state().rightTab.set("drums");
    view.state().panelMode.set(true);
    view.state().showAutomation.set(true);
    save(renderWidget(view, 1), "regions-panel-mode");
    view.state().panelMode.set(false);
    save(renderWidget(view, 1), "regions-full-width");
    const auto rows = PanelOverWaveform::rows(view.contentArea()->size());
    EXPECT_EQ(view.contentArea()->fullWidthLayer()->waveformEditor()->geometry(), MainLayout::snap(rows.editor));
    view.state().showSettings.set(true);
    QTest::qWait(300);
    save(renderWidget(view, 1), "modal-settings");
    view.state().showSettings.set(false);
    view.state().isDropTargeted.set(true);
    save(renderWidget(view, 2), "drop-highlight");
    view.state().isDropTargeted.set(false);
    engine.pendingNewAudioDevice = PendingAudioDevice{"usb", "USB Audio CODEC"};
    drainEvents();
    QTest::qWait(400);
    view.state().rightTab.set("gateway");
    save(renderWidget(view, 2), "banner-and-entrainment");
}

// The README's list of the panels the window cannot show yet is exactly the registry's gaps.
TEST(Readme, MissingPanelListIsExact) {
    QFile readme(QStringLiteral(ZELVAR_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype begin = text.indexOf("<!-- missing panels -->");
    const qsizetype end = text.indexOf("<!-- end of missing panels -->");
    ASSERT_GE(begin, 0);
    ASSERT_GT(end, begin);
    std::set<QString> listed;
    const QRegularExpression name("`([A-Za-z]+)`");
    for (auto it = name.globalMatch(text.mid(begin, end - begin)); it.hasNext();) listed.insert(it.next().captured(1));
    const auto missing = PanelRegistry::application().missingTypes();
    EXPECT_EQ(listed, std::set<QString>(missing.begin(), missing.end()));
}
