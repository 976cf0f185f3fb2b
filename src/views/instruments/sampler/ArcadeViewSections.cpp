// The sample player editor's sections: the library sidebar, the control strip (transport, play
// modes, playback and loop knobs) and the right sidebar (trigger pads, planned sections).
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/instruments/sampler/ArcadeButton.h"
#include "views/instruments/sampler/ArcadeFaces.h"
#include "views/instruments/sampler/ArcadeView.h"

namespace zv {

using namespace arcade;

namespace {

// A column with a metalDark rule at 50 % along its bottom edge; content padded by `margins`.
QWidget* ruledSection(QMargins margins, int spacing, QVBoxLayout** layout)
{
    auto* w = new Painted(QSize(), [](QPainter& p, const QRectF& r) {
        p.fillRect(bottomLine(r), withOpacity(ZelvarColors::metalDark(), 0.5));
    });
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margins);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// A section of the control strip: its title over its row, centred.
QWidget* stripSection(const QString& title, QHBoxLayout** row)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(16, 0, 16, 0);
    l->setSpacing(8);
    l->addStretch(1);
    l->addWidget(new PanelText(title, ZelvarFonts::themed(8, QFont::Bold, 1), &ZelvarColors::textDisabled, nullptr,
                               Qt::AlignCenter));
    *row = new QHBoxLayout;
    l->addLayout(*row);
    l->addStretch(1);
    return w;
}

} // namespace

QWidget* ArcadeView::buildLibrary()
{
    auto* column = new Painted(QSize(), [](QPainter& p, const QRectF& r) {
        p.fillRect(r, withOpacity(ZelvarColors::bgSecondary(), 0.5));
    });
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    const QFont headFont = ZelvarFonts::themed(10, QFont::Bold, 1.5);
    auto* header = new Painted(QSize(220, int(QFontMetricsF(headFont).height()) + 17), [](QPainter& p, const QRectF& r) {
        const QRectF in = r.adjusted(12, 8, -12, -9);
        p.setFont(ZelvarFonts::themed(10, QFont::Bold, 1.5));
        p.setPen(ArcadeView::accent());
        p.drawText(in, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LIBRARY"));
        p.setFont(ZelvarFonts::themed(9, QFont::Medium));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(in, Qt::AlignRight | Qt::AlignVCenter, QString::number(bundledSamples().size()));
        p.fillRect(bottomLine(r), withOpacity(ZelvarColors::metalDark(), 0.5));
    });
    header->setFixedHeight(header->sizeHint().height());
    l->addWidget(header);

    QVBoxLayout* shapes = nullptr;
    l->addWidget(ruledSection(QMargins(12, 8, 12, 9), 6, &shapes));
    shapes->addWidget(new PanelText(QStringLiteral("GENERATE"), ZelvarFonts::themed(9, QFont::Bold, 1), &ZelvarColors::textDisabled));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    const int tileH = int(QFontMetricsF(ZelvarFonts::themed(9, QFont::Bold)).height()) + 10;
    int k = 0;
    for (EngineState::ArcadeWaveform w : EngineState::arcadeWaveforms()) {
        const QString label = QString::fromLatin1(EngineState::arcadeWaveformName(w));
        auto* tile = new ArcadeButton(QSize(10, tileH), [label](QPainter& p, const QRectF& r, bool, bool) {
            chromeFace(p, r, ZelvarColors::bgElevated(), 3);
            p.setFont(ZelvarFonts::themed(9, QFont::Bold));
            p.setPen(ZelvarColors::textSecondary());
            p.drawText(r, Qt::AlignCenter, label);
        });
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(tile, &QAbstractButton::clicked, this, [this, w] { state_.generateWaveform(w); });
        grid->addWidget(tile, k / 2, k % 2);
        shapeTiles_.push_back(tile);
        ++k;
    }
    shapes->addLayout(grid);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(2);
    const int rowH = int(QFontMetricsF(ZelvarFonts::themed(10, QFont::Bold)).height()) + 10;
    for (const char* raw : bundledSamples()) {
        const QString name = QString::fromLatin1(raw), label = displayName(name);
        auto* row = new ArcadeButton(QSize(10, rowH), [this, name, label](QPainter& p, const QRectF& r, bool, bool) {
            const bool loaded = state_.sampleName() == name + QStringLiteral(".wav");
            const bool playing = loaded && state_.playing();
            const QColor a = accent();
            if (loaded) p.fillPath(continuousRoundedRect(r, 3), withOpacity(a, 0.1));
            const QRectF in = r.adjusted(8, 5, -8, -5);
            const qreal side = SymbolImage::sideFor(9);
            SymbolImage::paint(p, QRectF(in.left() + (14 - side) / 2, in.center().y() - side / 2, side, side),
                               playing ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("play.fill"),
                               loaded ? a : withOpacity(a, 0.35));
            p.setFont(ZelvarFonts::themed(10, loaded ? QFont::Bold : QFont::Medium));
            p.setPen(loaded ? a : ZelvarColors::textSecondary());
            p.drawText(QRectF(in.left() + 20, in.top(), in.width() - 20 - side - 6, in.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
            if (playing)
                SymbolImage::paint(p, QRectF(in.right() - side, in.center().y() - side / 2, side, side),
                                   QStringLiteral("waveform"), a);
        });
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(row, &QAbstractButton::clicked, this, [this, name] { loadBundledSample(name); });
        rows->addWidget(row);
        sampleRows_.push_back(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    l->addWidget(scroll, 1);
    return column;
}

QWidget* ArcadeView::buildControls()
{
    QWidget* panel = ruledBand(true, 110);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 1, 0, 0);
    l->setSpacing(0);

    // Transport.
    QHBoxLayout* row = nullptr;
    l->addWidget(stripSection(QStringLiteral("TRANSPORT"), &row));
    row->setSpacing(6);
    struct T {
        const char* symbol;
        const char* tip;
        uint32_t id;
    };
    const T buttons[] = {{"play.fill", "Play sample", 5}, {"stop.fill", "Stop playback", 6},
                         {"arrow.counterclockwise", "Retrigger from loop start", 7}};
    for (int i = 0; i < 3; ++i) {
        const QString symbol = QString::fromLatin1(buttons[i].symbol);
        auto* b = new ArcadeButton(QSize(36, 36), [this, i, symbol](QPainter& p, const QRectF& r, bool, bool) {
            const bool playing = state_.playing(), loaded = state_.sampleLoaded();
            QColor fill = ZelvarColors::bgElevated(), ink = ZelvarColors::textDisabled();
            if (i == 0) {
                if (playing) fill = ZelvarColors::playGreen();
                ink = playing ? QColor(Qt::black) : loaded ? ZelvarColors::playGreen() : ZelvarColors::textDisabled();
            } else if (i == 1) {
                ink = playing ? ZelvarColors::meterRed() : ZelvarColors::textDisabled();
            } else {
                ink = loaded ? ZelvarColors::textSecondary() : ZelvarColors::textDisabled();
            }
            chromeFace(p, r, fill, 6);
            symbolAndText(p, r, symbol, 14, {}, {}, ink, 0);
        });
        ZelvarEffects::tooltip(b, QString::fromLatin1(buttons[i].tip));
        MidiLearnable::mark(b, buttons[i].id);
        connect(b, &QAbstractButton::clicked, this, [this, i] {
            if (i == 1) state_.stop();
            else if (state_.sampleLoaded()) i == 0 ? state_.play() : state_.retrigger();
        });
        row->addWidget(b);
        transport_[static_cast<std::size_t>(i)] = b;
    }
    l->addWidget(divider(true, 0.5, 8));

    // Play modes.
    QWidget* modeSection = stripSection(QStringLiteral("MODE"), &row);
    row->setSpacing(4);
    auto* modeRow = modeSection; // the row as a whole carries the mode's MIDI-learn id
    MidiLearnable::mark(modeRow, 2);
    for (ArcadeViewState::PlayMode m : ArcadeViewState::playModes()) {
        auto* b = new ArcadeButton(QSize(52, 40), [this, m](QPainter& p, const QRectF& r, bool, bool) {
            const bool selected = state_.playMode() == m;
            chromeFace(p, r, selected ? accent() : ZelvarColors::bgElevated(), 5);
            const QColor ink = selected ? QColor(Qt::black) : ZelvarColors::textSecondary();
            const QFont f = ZelvarFonts::themed(7, QFont::Bold);
            const qreal side = SymbolImage::sideFor(12), th = QFontMetricsF(f).height();
            const qreal top = r.center().y() - (side + 3 + th) / 2;
            SymbolImage::paint(p, QRectF(r.center().x() - side / 2, top, side, side),
                               QString::fromLatin1(ArcadeViewState::icon(m)), ink);
            p.setFont(f);
            p.setPen(ink);
            p.drawText(QRectF(r.left(), top + side + 3, r.width(), th), Qt::AlignCenter,
                       QString::fromLatin1(ArcadeViewState::label(m)));
        });
        ZelvarEffects::tooltip(b, QStringLiteral("Set play mode to ") + QString::fromLatin1(ArcadeViewState::label(m)));
        connect(b, &QAbstractButton::clicked, this, [this, m] { state_.setPlayMode(m); });
        row->addWidget(b);
        modes_[static_cast<std::size_t>(m)] = b;
    }
    l->addWidget(modeSection);
    l->addWidget(divider(true, 0.5, 8));

    // Knobs: the drag follows the shared rule (value when the drag began plus the travel since).
    struct K {
        const char* label;
        float lower, upper;
        const char* format;
        uint32_t id;
        void (ArcadeViewState::*set)(float);
    };
    const K knobs[] = {{"Rate", 0.25f, 4.0f, "%.2fx", 0, &ArcadeViewState::setRate},
                       {"Gain", 0.0f, 2.0f, "%.2f", 1, &ArcadeViewState::setGain},
                       {"Start", 0.0f, 1.0f, "%.2f", 3, &ArcadeViewState::setLoopStart},
                       {"End", 0.0f, 1.0f, "%.2f", 4, &ArcadeViewState::setLoopEnd}};
    for (int i = 0; i < 4; ++i) {
        if (i == 0 || i == 2) {
            l->addWidget(stripSection(i == 0 ? QStringLiteral("PLAYBACK") : QStringLiteral("LOOP"), &row));
            row->setSpacing(16);
        }
        const K& k = knobs[i];
        auto* knob = new ParamKnobView(QString::fromLatin1(k.label), k.lower, k.upper, QString());
        ParamKnobView::Style style;
        style.knob = 40;
        style.labelSize = 8;
        style.labelWeight = QFont::Medium;
        const QString format = QString::fromLatin1(k.format);
        style.format = [format](float v, const QString&) { return QString::asprintf(format.toLatin1().constData(), double(v)); };
        knob->setStyle(style);
        MidiLearnable::mark(knob, k.id);
        const auto set = k.set;
        connect(knob, &ParamKnobView::edited, this, [this, set](float v) { (state_.*set)(v); });
        row->addWidget(knob);
        knobs_[static_cast<std::size_t>(i)] = knob;
        if (i == 1) l->addWidget(divider(true, 0.5, 8));
    }
    l->addStretch(1);
    return panel;
}

QWidget* ArcadeView::buildRightSidebar()
{
    auto* column = new Painted(QSize(), [](QPainter& p, const QRectF& r) {
        p.fillRect(r, withOpacity(ZelvarColors::bgSecondary(), 0.5));
    });
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    QVBoxLayout* padsLayout = nullptr;
    l->addWidget(ruledSection(QMargins(12, 12, 12, 13), 8, &padsLayout));
    padsLayout->addWidget(new PanelText(QStringLiteral("TRIGGER PADS"), ZelvarFonts::themed(10, QFont::Bold, 1.5), &accentRole));
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < 8; ++i) {
        const PadConfig& c = pads()[static_cast<std::size_t>(i)];
        const QString label = QString::fromLatin1(c.label);
        auto* pad = new ArcadeButton(QSize(10, 44), [this, label](QPainter& p, const QRectF& r, bool, bool) {
            chromeFace(p, r, ZelvarColors::bgElevated(), 5);
            p.setFont(ZelvarFonts::themed(11, QFont::Bold));
            p.setPen(state_.sampleLoaded() ? accent() : ZelvarColors::textDisabled());
            p.drawText(r, Qt::AlignCenter, label);
        });
        pad->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ZelvarEffects::tooltip(pad, i == 3 ? QStringLiteral("Toggle reverse mode") : QStringLiteral("Trigger at ") + label);
        MidiLearnable::mark(pad, static_cast<uint32_t>(i + 10));
        connect(pad, &QAbstractButton::clicked, this, [this, i] { triggerPad(i, pads()[static_cast<std::size_t>(i)]); });
        grid->addWidget(pad, i / 4, i % 4);
        padButtons_[static_cast<std::size_t>(i)] = pad;
    }
    padsLayout->addLayout(grid);

    // Sections of features still to come: drawn dimmed under an orange "PLANNED" badge, and
    // inert (nothing in them takes the pointer).
    struct Planned {
        const char* title;
        QStringList params;
    };
    const Planned planned[] = {{"GRANULAR", {"Size", "Density", "Position", "Scatter", "Pitch", "Rnd"}},
                               {"SLICES", {"Count", "Equal", "Transient"}}};
    for (int s = 0; s < 2; ++s) {
        const QString title = QString::fromLatin1(planned[s].title);
        const QStringList params = planned[s].params;
        const int gridRows = int((params.size() + 2) / 3);
        const qreal nameH = QFontMetricsF(ZelvarFonts::themed(7, QFont::Medium)).height();
        const qreal headH = QFontMetricsF(ZelvarFonts::themed(9, QFont::Bold)).height();
        const int h = int(12 + headH + 6 + gridRows * (24 + 2 + nameH) + (gridRows - 1) * 4 + 12 + 1);
        auto* section = new Painted(QSize(240, h), [title, params, gridRows, nameH, headH](QPainter& p, const QRectF& r) {
            const QRectF in = r.adjusted(12, 12, -12, -13);
            p.setFont(ZelvarFonts::themed(9, QFont::Bold, 1));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(in.left(), in.top(), in.width(), headH), Qt::AlignLeft | Qt::AlignVCenter, title);
            const QFont badgeFont = ZelvarFonts::themed(7, QFont::Bold, 0.5);
            const QFontMetricsF bm(badgeFont);
            const QString badge = QStringLiteral("PLANNED");
            const QSizeF bs(bm.horizontalAdvance(badge) + 10, bm.height() + 4);
            const QRectF br(in.right() - bs.width(), in.top() + (headH - bs.height()) / 2, bs.width(), bs.height());
            const QColor orange = ZelvarColors::meterOrange();
            p.fillPath(continuousRoundedRect(br, 3), withOpacity(orange, 0.15));
            p.setFont(badgeFont);
            p.setPen(orange);
            p.drawText(br, Qt::AlignCenter, badge);
            p.setOpacity(0.35);
            const qreal cellW = (in.width() - 8) / 3;
            for (int i = 0; i < params.size(); ++i) {
                const qreal x = in.left() + (i % 3) * (cellW + 4);
                const qreal y = in.top() + headH + 6 + (i / 3) * (24 + 2 + nameH + 4);
                p.fillPath(continuousRoundedRect(QRectF(x, y, cellW, 24), 12), ZelvarColors::bgInset());
                p.setFont(ZelvarFonts::themed(7, QFont::Medium));
                p.setPen(ZelvarColors::textDisabled());
                p.drawText(QRectF(x, y + 26, cellW, nameH), Qt::AlignCenter, params[i]);
            }
            p.setOpacity(1);
            p.fillRect(bottomLine(r), withOpacity(ZelvarColors::metalDark(), 0.5));
            (void)gridRows;
        });
        section->setFixedHeight(h);
        section->setFocusPolicy(Qt::NoFocus);
        l->addWidget(section);
        planned_[static_cast<std::size_t>(s)] = section;
    }
    l->addStretch(1);
    return column;
}

} // namespace zv
