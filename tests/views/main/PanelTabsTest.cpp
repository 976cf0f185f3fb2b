// The panel tab vocabulary: the three lists, the label and icon table, the cover rule and the
// note keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "views/main/PanelTabs.h"

using namespace zv;

TEST(PanelTabs, ListsHoldExactlyTheirIds) {
    const auto& overlay = PanelTabs::overlayTabs();
    EXPECT_EQ(overlay.size(), 55u);
    for (const char* id : {"audio-routing", "mixer", "dev", "noe", "gateway", "cc-overview", "bass-arp", "synth",
                           "bullet", "forth-ui", "brimble", "distribution", "database", "automation", "playground"})
        EXPECT_TRUE(overlay.contains(id)) << id;
    // Shown in both routers, on the transport bar and among the cyclable instruments, yet in
    // neither list.
    EXPECT_FALSE(overlay.contains("chorus"));
    EXPECT_FALSE(PanelTabs::instrumentPanelTabs().contains("chorus"));
    for (const char* id : {"audio-library", "plugin", "stems", "RiroDurev", "rirodurev ", ""})
        EXPECT_FALSE(overlay.contains(id)) << id;

    const auto& instruments = PanelTabs::instrumentPanelTabs();
    EXPECT_EQ(instruments.size(), 31u);
    for (const char* id : {"rirodurev", "drums", "arcade", "noe", "acl", "bullet", "dezavorora", "verududo",
                           "controller", "playground"})
        EXPECT_TRUE(instruments.contains(id)) << id;
    for (const char* id : {"chaos", "gamma", "gateway", "mixer", "wavebender"})
        EXPECT_FALSE(instruments.contains(id)) << id;

    const auto& cyclable = PanelTabs::cyclableInstruments();
    ASSERT_EQ(cyclable.size(), 25u);
    EXPECT_EQ(cyclable.front(), "universal-synth");
    EXPECT_EQ(cyclable[2], "chorus");
    EXPECT_EQ(cyclable.back(), "verududo");
    EXPECT_EQ(std::set<std::string>(cyclable.begin(), cyclable.end()).size(), 25u) << "no id twice";

    EXPECT_EQ(PanelTabs::entrainmentTabs(),
              (std::vector<std::string>{"noe", "gbp", "hrs", "acl", "chaos", "gamma", "gateway"}));
    EXPECT_EQ(PanelTabs::expandedInstrumentTabs().size(), 15u);
    EXPECT_EQ(PanelTabs::arpeggiatorTabs().size(), 8u);
}

TEST(PanelTabs, LabelAndIconTable) {
    EXPECT_EQ(PanelTabs::tabRow().size(), 28u);
    struct Case {
        const char* id;
        const char* icon;
        const char* label;
    };
    const Case cases[] = {
        {"audio-routing", "speaker-out", "Audio Routing"},
        {"universal-synth", "register", "CORE Synth"},
        {"arcade", "arcade", "Reradi"},
        {"simple-synth", "synth", "Simple Synth"},
        {"vintagepoly", "rirodurev", "Vintage Poly"},
        {"visualizer", "arch-diagram", "Visualizer"},
        {"gbp", "wind", "Breath Protocol"},
        {"chaos", "brain.head.profile", "Chaos Entrain"},
        {"gateway", "calendar.badge.clock", "Gateway"},
        {"album-browser", "music.note.list", "Album Browser"},
        {"tasklist", "tasklist", "Tasks"},
        {"database", "database", "Database"},
        // Not in the table: the id itself and the waveform icon.
        {"dev", "waveform", "dev"},
        {"RiroDurev", "waveform", "RiroDurev"},
        {"", "waveform", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelTabs::panelIcon(c.id), QString::fromUtf8(c.icon)) << c.id;
        EXPECT_EQ(PanelTabs::panelLabel(c.id), QString::fromUtf8(c.label)) << c.id;
    }
}

TEST(PanelTabs, CoverRule) {
    struct Case {
        const char* tab;
        bool panelMode;
        bool covers;
    };
    const Case cases[] = {
        {"rirodurev", false, true}, {"rirodurev", true, false}, {"mixer", false, true},
        {"automation", false, true}, {"chorus", false, false},  {"audio-library", false, false},
        {"stems", true, false},     {"RiroDurev", false, false}, {"", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelTabs::coversWaveform(c.tab, c.panelMode), c.covers) << c.tab << " " << c.panelMode;
}

TEST(PanelTabs, NoteKeysAreTwoOctavesFromMiddleC) {
    const auto& keys = PanelTabs::keyToMidiNote();
    ASSERT_EQ(keys.size(), 24u);
    const QString lower = QStringLiteral("zsxdcvgbhnjmq2w3er5t6y7u");
    for (int i = 0; i < lower.size(); ++i) EXPECT_EQ(keys.at(lower.mid(i, 1)), 60 + i) << lower.mid(i, 1).toStdString();
    // Lower-case keys only: the key handlers lower-case before looking up.
    EXPECT_FALSE(keys.contains(QStringLiteral("Z")));
    EXPECT_EQ(keys.at(QStringLiteral("Z").toLower()), 60);
}
