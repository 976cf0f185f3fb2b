// The tempo field (typing, dragging), the time-signature box and the position display fed by
// the poll, and what the bar's readouts look like in both themes at both scales.
#include <QLineEdit>

#include "TransportBarFixture.h"
#include "views/transport/BPMDisplay.h"
#include "views/transport/PositionLCD.h"
#include "views/transport/ScanlinePattern.h"
#include "views/transport/TimeSigDisplay.h"
#include "views/transport/TransportReadouts.h"

using namespace zv;
using namespace zv::test;

namespace {

class Readouts : public TransportBarTest {
public:
    BPMDisplay& bpm() const { return *bar->readouts()->bpmDisplay(); }
    TimeSigDisplay& timeSig() const { return *bar->readouts()->timeSigDisplay(); }
    PositionLCD& lcd() const { return *bar->readouts()->positionLCD(); }
    QPoint valueBox() const { return bpm().valueBox().center().toPoint(); }
    void move(QWidget* w, QPoint to) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
        drainEvents();
    }
};

} // namespace

TEST_F(Readouts, TypedTempoSetsTheProjectTempoWithinTheEnginesRange) {
    const struct {
        const char* typed;
        Qt::Key end;
        double tempo; // from 120
    } cases[] = {
        {"95.5", Qt::Key_Return, 95.5}, {"400", Qt::Key_Return, 300},   {"5", Qt::Key_Return, 20},
        {"", Qt::Key_Return, 120},      {" 120", Qt::Key_Return, 120},  {"120 abc", Qt::Key_Return, 120},
        {"abc", Qt::Key_Return, 120},   {"nan", Qt::Key_Return, 120},   {"88", Qt::Key_Escape, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        s.setProjectBPM(120);
        drainEvents();
        QTest::mouseDClick(&bpm(), Qt::LeftButton, {}, valueBox());
        drainEvents();
        ASSERT_TRUE(bpm().isEditing());
        QLineEdit* field = bpm().textField();
        EXPECT_EQ(field->text(), "120.0") << "the field opens with the old value";
        EXPECT_TRUE(field->isVisible());
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, c.end);
        drainEvents();
        EXPECT_FALSE(bpm().isEditing());
        EXPECT_FALSE(field->isVisible());
        EXPECT_EQ(s.projectBPM.get(), c.tempo);
        EXPECT_EQ(bpm().bpm(), c.tempo) << "the field shows the engine's tempo";
    }
}

TEST_F(Readouts, DraggingUpRaisesTheTempoByTheDistanceFromWhereItBegan) {
    s.setProjectBPM(120);
    drainEvents();
    const QPoint start(10, bpm().height() / 2); // on the label: the whole field drags
    QTest::mousePress(&bpm(), Qt::LeftButton, {}, start);
    move(&bpm(), start + QPoint(0, 0));
    EXPECT_EQ(s.projectBPM.get(), 120) << "no drag before the pointer has moved";
    move(&bpm(), start - QPoint(0, 10));
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 120.5);
    move(&bpm(), start - QPoint(0, 20));
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 121.0) << "the value depends on the distance, not on the events";
    move(&bpm(), start - QPoint(0, 20));
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 121.0);
    move(&bpm(), start + QPoint(0, 40));
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 118.0);
    move(&bpm(), start - QPoint(0, 100000));
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 300.0) << "limited as the engine limits it";
    QTest::mouseRelease(&bpm(), Qt::LeftButton, {}, start);

    // While the text field is open, drags change nothing.
    s.setProjectBPM(100);
    drainEvents();
    bpm().beginEdit();
    QTest::mousePress(&bpm(), Qt::LeftButton, {}, start);
    move(&bpm(), start - QPoint(0, 30));
    QTest::mouseRelease(&bpm(), Qt::LeftButton, {}, start - QPoint(0, 30));
    EXPECT_EQ(s.projectBPM.get(), 100);
    bpm().cancelEdit();
}

TEST_F(Readouts, TimeSignatureSetsTheBeatsTheDisplayCounts) {
    s.seek(288000); // 6 s: 12 beats at 120
    publish();
    EXPECT_EQ(lcd().timeText(), "00:06.000");
    EXPECT_EQ(lcd().barBeatText(), "4.1");
    const struct {
        const char* text;
        const char* barBeat;
    } steps[] = {{"3/4", "5.1"}, {"6/8", "3.1"},  {"2/4", "7.1"}, {"5/4", "3.3"},
                 {"7/8", "2.6"}, {"2/2", "7.1"}, {"12/8", "2.1"}, {"4/4", "4.1"}};
    for (const auto& step : steps) {
        click(&timeSig());
        EXPECT_EQ(timeSig().text(), step.text);
        EXPECT_EQ(lcd().barBeatText(), step.barBeat) << step.text;
    }
}

TEST_F(Readouts, PositionFollowsThePollAtTheProjectTempo) {
    const struct {
        uint64_t position;
        double bpm;
        const char* time;
        const char* barBeat;
    } cases[] = {
        {0, 120, "00:00.000", "1.1"},          {47999, 120, "00:00.999", "1.2"},
        {288000, 90, "00:06.000", "3.2"},      {3120000, 140, "01:05.000", "38.4"},
        {172800000, 120, "60:00.000", "1801.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        s.setProjectBPM(c.bpm);
        s.seek(c.position);
        publish();
        EXPECT_EQ(lcd().timeText(), c.time);
        EXPECT_EQ(lcd().barBeatText(), c.barBeat);
    }
}

TEST_F(Readouts, ReadoutsRenderInBothThemesAtBothScales) {
    s.seek(288000);
    publish();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            // The position display: its LCD face left of the text, between two scanlines.
            const QImage img = renderWidget(lcd(), dpr);
            EXPECT_GE(lcd().width(), 160);
            EXPECT_TRUE(near(at(img, 12, 8.5), ZelvarColors::lcdBg(), 14));
            // The time digits are drawn in the LCD text colour.
            bool digits = false;
            for (qreal x = lcd().width() / 2.0; x < lcd().width() - 18; x += 0.5)
                for (qreal y = 8; y < 26 && !digits; y += 0.5) digits |= near(at(img, x, y), ZelvarColors::lcdText(), 24);
            EXPECT_TRUE(digits);
            // The tempo field's value box is 68 points wide, an LCD too.
            const QRectF box = bpm().valueBox();
            EXPECT_EQ(box.width(), 68);
            const QImage tempo = renderWidget(bpm(), dpr);
            EXPECT_TRUE(near(at(tempo, box.left() + 6, box.center().y()), ZelvarColors::lcdBg(), 14));
        }
    }
}

TEST(ScanlinePattern, DarkensTheLowerHalfOfEveryFourPointBand) {
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = paintImage(QSizeF(8, 10), dpr, [](QPainter& p) { ScanlinePattern::paint(p, QRectF(0, 0, 8, 10)); });
        for (int y = 0; y < 10; ++y) EXPECT_EQ(qAlpha(img.pixel(0, int(y * dpr))) > 0, y % 4 >= 2) << y << " @" << dpr;
    }
    const QImage none = paintImage(QSizeF(8, 4), 1, [](QPainter& p) { ScanlinePattern::paint(p, QRectF(0, 0, 8, 0)); });
    EXPECT_EQ(inkPixels(none), 0);
}
