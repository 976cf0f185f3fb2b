// The MIDI monitor: the rows it makes of every event kind, malformed events, the 200-row cap,
// every batch shown even when two arrive before the panel looks, the controller grid, the
// header's buttons, and events from a controller through the real MIDI input and engine poll.
#include <QScrollBar>

#include "MidiViewFixture.h"
#include "views/midi/MidiMonitorView.h"
#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {

namespace {

QVariantMap event(std::initializer_list<std::pair<const char*, QVariant>> fields)
{
    QVariantMap m;
    for (const auto& [k, v] : fields) m.insert(QString::fromLatin1(k), v);
    return m;
}

// A batch published as the engine poll publishes one.
void publish(EngineState& s, std::vector<QVariantMap> batch)
{
    s.midiEvents = std::move(batch);
    s.midiEventEpoch = s.midiEventEpoch.get() + 1;
}

} // namespace

TEST(MidiMonitorLog, RowsForEveryEventKind)
{
    struct Row {
        const char* what;
        QVariantMap in;
        MidiEventType type;
        const char* badge;
        const char* detail;
        int64_t channel;
        std::optional<double> fraction;
    } rows[] = {
        {"cc", event({{"type", "cc"}, {"channel", 0}, {"cc", 7}, {"value", 100}}), MidiEventType::cc, "CC", "7 = 100", 0, 100 / 127.0},
        {"note on", event({{"type", "note_on"}, {"channel", 3}, {"note", 60}, {"velocity", 100}}), MidiEventType::noteOn, "ON", "C4 (60) vel=100", 3, 100 / 127.0},
        {"note on at 0 is off", event({{"type", "note_on"}, {"channel", 0}, {"note", 61}, {"velocity", 0}}), MidiEventType::noteOff, "OFF", "C#4 (61)", 0, std::nullopt},
        {"note 0", event({{"type", "note_off"}, {"channel", 0}, {"note", 0}}), MidiEventType::noteOff, "OFF", "C-1 (0)", 0, std::nullopt},
        {"note 127", event({{"type", "note_on"}, {"channel", 0}, {"note", 127}, {"velocity", 127}}), MidiEventType::noteOn, "ON", "G9 (127) vel=127", 0, 1.0},
        {"bend centre", event({{"type", "pitch_bend"}, {"channel", 15}, {"value", 8192}}), MidiEventType::bend, "BEND", "8192", 15, 8192 / 16383.0},
        {"bend top", event({{"type", "pitch_bend"}, {"channel", 0}, {"value", 16383}}), MidiEventType::bend, "BEND", "16383", 0, 1.0},
        {"no channel", event({{"type", "cc"}, {"cc", 1}, {"value", 0}}), MidiEventType::cc, "CC", "1 = 0", 1, 0.0},
        {"text channel", event({{"type", "cc"}, {"channel", "two"}, {"cc", 1}, {"value", 0}}), MidiEventType::cc, "CC", "1 = 0", 1, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MidiMonitorLog log;
        log.processEvents({r.in}, QStringLiteral("12:00:00.000"));
        ASSERT_EQ(log.entries().size(), 1u);
        const MidiLogEntry& e = log.entries().front();
        EXPECT_EQ(e.type, r.type);
        EXPECT_EQ(e.badge, r.badge);
        EXPECT_EQ(e.detail, r.detail);
        EXPECT_EQ(e.channel, r.channel);
        ASSERT_EQ(e.valueFraction.has_value(), r.fraction.has_value());
        if (r.fraction) {
            EXPECT_DOUBLE_EQ(*e.valueFraction, *r.fraction);
        }
        EXPECT_EQ(e.ccNumber.has_value(), r.type == MidiEventType::cc);
        EXPECT_EQ(e.timestamp, "12:00:00.000");
    }
}

TEST(MidiMonitorLog, MalformedEventsAreSkippedAndTheRestOfTheBatchKept)
{
    const std::vector<QVariantMap> batch{
        QVariantMap{},
        event({{"channel", 0}, {"cc", 1}, {"value", 2}}),                 // no type
        event({{"type", 5}, {"cc", 1}, {"value", 2}}),                    // type not text
        event({{"type", "sysex"}, {"value", 2}}),                         // unknown type
        event({{"type", "cc"}, {"cc", 9}}),                               // no value
        event({{"type", "cc"}, {"cc", "9"}, {"value", 1}}),               // number as text
        event({{"type", "cc"}, {"cc", 300}, {"value", 1}}),               // not a byte
        event({{"type", "note_on"}, {"note", 60}}),                       // no velocity
        event({{"type", "note_off"}, {"note", 1.5}}),                     // not an integer
        event({{"type", "pitch_bend"}}),                                  // no value
        event({{"type", "cc"}, {"channel", 0}, {"cc", 74}, {"value", 3}}), // the one good event
    };
    MidiMonitorLog log;
    log.processEvents(batch, QString());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries().front().detail, "74 = 3");
    EXPECT_EQ(log.ccValues(), (std::map<uint8_t, uint8_t>{{74, 3}})) << "skipped controllers touch no grid cell";
    EXPECT_EQ(log.lastActiveCC(), std::optional<uint8_t>(74));
    log.processEvents({QVariantMap{}, event({{"type", "cc"}})}, QString());
    EXPECT_EQ(log.entries().size(), 1u) << "a batch without a row changes nothing";
}

TEST(MidiMonitorLog, NewestBatchOnTopAndTheOldestRowsGoPast200)
{
    MidiMonitorLog log;
    auto cc = [](int n) { return event({{"type", "cc"}, {"channel", 0}, {"cc", n % 128}, {"value", n % 128}}); };
    log.processEvents({cc(1), cc(2), cc(3)}, QString());
    log.processEvents({cc(4)}, QString());
    std::vector<QString> order;
    for (const auto& e : log.entries()) order.push_back(e.detail);
    EXPECT_EQ(order, (std::vector<QString>{"4 = 4", "1 = 1", "2 = 2", "3 = 3"}));

    std::vector<QVariantMap> many;
    for (int i = 0; i < 196; ++i) many.push_back(cc(10));
    log.processEvents(many, QString());
    ASSERT_EQ(log.entries().size(), 200u);
    log.processEvents({cc(5), cc(6), cc(7), cc(8), cc(9)}, QString());
    ASSERT_EQ(log.entries().size(), 200u);
    EXPECT_EQ(log.entries().front().detail, "5 = 5");
    EXPECT_EQ(log.entries().back().detail, "10 = 10") << "the five oldest rows went";
}

using MidiMonitor = MidiViewTest;

TEST_F(MidiMonitor, ShowsEveryBatchOnlyAfterComingIntoViewAndItsButtonsWork)
{
    publish(s, {event({{"type", "cc"}, {"channel", 0}, {"cc", 1}, {"value", 1}})});
    MidiMonitorView view(s);
    view.resize(600, 500);
    view.show();
    drainEvents();
    EXPECT_TRUE(view.log().entries().empty()) << "what came before the panel is not shown";
    EXPECT_EQ(view.countText(), "0");
    EXPECT_EQ(view.ccReadout(), "");

    // Two controller batches through the real input in one turn of the event loop: both shown.
    const uint8_t first[] = {0xB0, 7, 100}, second[] = {0xB0, 74, 5, 0x90, 60, 90};
    s.midiInput->handleMIDIEvents(first, sizeof first);
    s.pollEngine();
    s.midiInput->handleMIDIEvents(second, sizeof second);
    s.clearPendingUpdate();
    s.pollEngine();
    ASSERT_EQ(s.midiEvents.get().size(), 2u) << "the second poll published its own batch";
    drainEvents();
    ASSERT_EQ(view.log().entries().size(), 3u);
    EXPECT_EQ(view.log().entries()[0].detail, "74 = 5");
    EXPECT_EQ(view.log().entries()[1].detail, "C4 (60) vel=90");
    EXPECT_EQ(view.log().entries()[2].detail, "7 = 100");
    EXPECT_EQ(view.ccReadout(), "CC 74");
    EXPECT_EQ(view.countText(), "3");
    EXPECT_EQ(view.log().ccValues(), (std::map<uint8_t, uint8_t>{{7, 100}, {74, 5}}));

    // The grid: hiding it keeps the values, showing it again shows all collected meanwhile.
    QTest::mouseClick(view.gridButton(), Qt::LeftButton);
    EXPECT_FALSE(view.gridShown());
    EXPECT_FALSE(view.ccGrid()->isVisible());
    publish(s, {event({{"type", "cc"}, {"channel", 0}, {"cc", 21}, {"value", 64}})});
    drainEvents();
    QTest::mouseClick(view.gridButton(), Qt::LeftButton);
    EXPECT_TRUE(view.ccGrid()->isVisible());
    EXPECT_EQ(view.log().ccValues().size(), 3u);

    // Clear: empty log, grid and readout; the current batch is not shown again, the next is.
    QTest::mouseClick(view.clearButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(view.countText(), "0");
    EXPECT_EQ(view.ccReadout(), "");
    EXPECT_TRUE(view.log().ccValues().empty());
    publish(s, {event({{"type", "note_off"}, {"channel", 2}, {"note", 64}})});
    drainEvents();
    EXPECT_EQ(view.countText(), "1");
}

TEST_F(MidiMonitor, GridAndRowsAreDrawnWhereTheyBelong)
{
    MidiMonitorView view(s);
    view.resize(640, 480);
    view.show();
    drainEvents();
    publish(s, {event({{"type", "cc"}, {"channel", 0}, {"cc", 7}, {"value", 127}}),
                event({{"type", "cc"}, {"channel", 0}, {"cc", 9}, {"value", 0}})});
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            // Cell of CC7 (the first, the last touched is CC9): a full bar in the accent at 30 %.
            const QRect cell = view.ccCellRect(0).translated(view.ccGrid()->pos());
            const QColor bar = at(img, cell.center().x(), cell.center().y());
            EXPECT_GT(bar.green(), bar.red()) << "the green bar fills the cell of a value of 127";
            const QRect empty = view.ccCellRect(1).translated(view.ccGrid()->pos());
            const QColor none = at(img, empty.center().x(), empty.center().y());
            EXPECT_LT(distance(none, at(img, empty.center().x(), cell.bottom() + 6)), 40)
                << "a value of 0 draws no bar";
            EXPECT_TRUE(near(at(img, 2, view.height() - 2), ZelvarColors::bgPrimary(), 3));
        }
    }
}

} // namespace zv::test
