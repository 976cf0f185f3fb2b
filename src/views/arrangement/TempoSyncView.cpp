#include "views/arrangement/TempoSyncView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTimer>

#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using Cat = Subdivision::Category;
constexpr Cat kCategories[] = {Cat::standard, Cat::dotted, Cat::triplet};
const char* const kColumnTitles[] = {"DIV", "DELAY (ms)", "SAMPLES", "LFO (Hz)", "GATE (ms)"};

qreal textWidth(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

} // namespace

TempoSyncView::TempoSyncView(EngineState& s, QWidget* parent) : StateView(s, parent)
{
    setMouseTracking(true);
    bpmSlider_ = new QSlider(Qt::Horizontal, this);
    bpmSlider_->setRange(40, 600); // half-BPM steps
    bpmSlider_->setValue(240);
    connect(bpmSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (std::abs(v / 2.0 - bpm_) >= 0.25) setBpm(v / 2.0);
    });
    gateSlider_ = new QSlider(Qt::Horizontal, this);
    gateSlider_->setRange(2, 20); // steps of 5 %
    gateSlider_->setValue(15);
    connect(gateSlider_, &QSlider::valueChanged, this, [this](int v) { setGatePercent(v * 5.0); });
    badge_ = new EnginePathBadge(s, this);
    setMinimumHeight(int(tableTop() + kTableHeaderHeight + 7 * kRowHeight));
}

QSize TempoSyncView::sizeHint() const { return QSize(360, int(tableTop() + kTableHeaderHeight + 7 * kRowHeight)); }

double TempoSyncView::sampleRate() const
{
    const auto& e = state_.engine.get();
    const uint32_t rate = e ? e->sampleRate : 0;
    return rate == 0 ? 48000.0 : double(rate);
}

void TempoSyncView::setBpm(double bpm)
{
    bpm_ = bpm;
    const QSignalBlocker block(bpmSlider_);
    bpmSlider_->setValue(int(std::lround(bpm * 2)));
    update();
}

void TempoSyncView::setGatePercent(double percent)
{
    gatePercent_ = percent;
    const QSignalBlocker block(gateSlider_);
    gateSlider_->setValue(int(std::lround(percent / 5)));
    update();
}

void TempoSyncView::tapTempo(TapTempo::Clock::time_point at)
{
    taps_.tap(at);
    update();
}

void TempoSyncView::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    copied_ = text;
    toastShown_ = true;
    update();
    QTimer::singleShot(1500, this, [this] {
        toastShown_ = false;
        update();
    });
}

TempoSyncSnapshot TempoSyncView::read(const EngineState& s) const
{
    const auto& e = s.engine.get();
    return {e ? e->sampleRate : 0u, s.isPlaying.get()};
}

void TempoSyncView::apply(const TempoSyncSnapshot&, const TempoSyncSnapshot&) { update(); }

void TempoSyncView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    const double base = double(state_.arpBaseBPM);
    setBpm(base < 20 || base > 300 || std::isnan(base) ? 120.0 : base);
}

void TempoSyncView::resizeEvent(QResizeEvent*) { layoutChildren(); }

QRectF TempoSyncView::presetRect(int i) const
{
    // Row 1: BPM label, readout, slider, presets, TAP.
    const qreal x0 = 12 + textWidth(ZelvarFonts::themed(8, QFont::Medium), "BPM") + 8 + 72 + 8 + 100 + 8;
    return QRectF(x0 + i * 28, kHeaderHeight + 8 + 3, 26, 18);
}

QRectF TempoSyncView::tapRect() const
{
    const qreal w = textWidth(ZelvarFonts::themed(8, QFont::Bold), "TAP") + 16;
    return QRectF(presetRect(4).right() + 8, kHeaderHeight + 8 + 3, w, 18);
}

QRectF TempoSyncView::useRect() const
{
    if (!taps_.bpm()) return {};
    const qreal x = 12 + textWidth(ZelvarFonts::themed(8, QFont::Medium), "SR") + 4 + 70 + 12 +
                    textWidth(ZelvarFonts::themed(8, QFont::Medium), "GATE") + 4 + 60 + 4 + 28 + 12 +
                    textWidth(ZelvarFonts::themed(8, QFont::Medium), "TAP:") + 4 +
                    textWidth(ZelvarFonts::themed(9, QFont::Bold), TempoSync::cFormat("%.1f BPM", *taps_.bpm())) + 4;
    return QRectF(x, kHeaderHeight + 8 + 24 + 8, textWidth(ZelvarFonts::themed(8, QFont::Bold), "Use") + 4, 20);
}

QRectF TempoSyncView::categoryRect(Cat c) const
{
    const qreal w = (width() - 24 - 6) / 3.0;
    const int i = int(c);
    return QRectF(12 + i * (w + 3), kHeaderHeight + kControlsHeight + 6, w, 24);
}

QRectF TempoSyncView::cellRect(int row, int column) const
{
    qreal x = 0;
    for (int c = 0; c < column; ++c) x += kColumnWidths[c];
    return QRectF(x, tableTop() + kTableHeaderHeight + row * kRowHeight, kColumnWidths[column], kRowHeight);
}

QString TempoSyncView::cellText(const Subdivision& s, int column) const
{
    switch (column) {
    case 0: return s.shortLabel();
    case 1: return TempoSync::formatMs(TempoSync::delayMs(bpm_, s));
    case 2: return TempoSync::formatSamples(TempoSync::delaySamples(bpm_, s, sampleRate()));
    case 3: return TempoSync::formatHz(TempoSync::lfoHz(bpm_, s));
    default: return TempoSync::formatMs(TempoSync::gateMs(bpm_, s, gatePercent_));
    }
}

QString TempoSyncView::cellCopyText(const Subdivision& s, int column) const
{
    switch (column) {
    case 1: return TempoSync::cFormat("%.2f", TempoSync::delayMs(bpm_, s));
    case 2: return QString::number(TempoSync::delaySamples(bpm_, s, sampleRate()));
    case 3: return TempoSync::cFormat("%.4f", TempoSync::lfoHz(bpm_, s));
    case 4: return TempoSync::cFormat("%.2f", TempoSync::gateMs(bpm_, s, gatePercent_));
    default: return {};
    }
}

void TempoSyncView::layoutChildren()
{
    const qreal sliderX = 12 + textWidth(ZelvarFonts::themed(8, QFont::Medium), "BPM") + 8 + 72 + 8;
    bpmSlider_->setGeometry(QRectF(sliderX, kHeaderHeight + 8 + 2, 100, 20).toRect());
    const qreal gateX = 12 + textWidth(ZelvarFonts::themed(8, QFont::Medium), "SR") + 4 + 70 + 12 +
                        textWidth(ZelvarFonts::themed(8, QFont::Medium), "GATE") + 4;
    gateSlider_->setGeometry(QRectF(gateX, kHeaderHeight + 8 + 24 + 8, 60, 20).toRect());
    const qreal titleW = textWidth(ZelvarFonts::themed(13, QFont::Bold, 1), "TEMPO SYNC");
    const QSize badge = badge_->sizeHint();
    badge_->setGeometry(int(12 + titleW + 10), int((kHeaderHeight - badge.height()) / 2), badge.width(),
                        badge.height());
}

void TempoSyncView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    for (int i = 0; i < 5; ++i) {
        if (presetRect(i).contains(pos)) {
            setBpm(kPresets[i]);
            return;
        }
    }
    if (tapRect().contains(pos)) return tapTempo(TapTempo::Clock::now());
    if (useRect().contains(pos) && taps_.bpm()) return setBpm(*taps_.bpm());
    for (const Cat c : kCategories) {
        if (categoryRect(c).contains(pos)) {
            category_ = c;
            update();
            return;
        }
    }
    const auto list = rows();
    for (int r = 0; r < int(list.size()); ++r)
        for (int c = 1; c < 5; ++c)
            if (cellRect(r, c).contains(pos)) return copyToClipboard(cellCopyText(list[size_t(r)], c));
}

void TempoSyncView::mouseMoveEvent(QMouseEvent* e)
{
    const auto list = rows();
    for (int r = 0; r < int(list.size()); ++r) {
        for (int c = 1; c < 5; ++c) {
            if (cellRect(r, c).contains(e->position())) {
                setToolTip(QStringLiteral("Click to copy: ") + cellCopyText(list[size_t(r)], c));
                return;
            }
        }
    }
    setToolTip(QString());
}

void TempoSyncView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPanel());
    const qreal w = width();

    // Header.
    const QRectF header(0, 0, w, kHeaderHeight);
    ZelvarEffects::panelHeaderBackground(p, header);
    QFont title = ZelvarFonts::themed(13, QFont::Bold, 1);
    p.setFont(title);
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(header.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TEMPO SYNC"));
    qreal right = w - 12;
    const QFont refFont = ZelvarFonts::themed(9, QFont::Medium);
    const QString ref = QStringLiteral("REFERENCE TABLE");
    right -= textWidth(refFont, ref);
    p.setFont(refFont);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(right, 0, textWidth(refFont, ref) + 1, kHeaderHeight), Qt::AlignVCenter, ref);
    const QFont spbFont = ZelvarFonts::themed(8, QFont::Medium);
    const QString spb = TempoSync::cFormat("%.0f smp/beat", sampleRate() * 60.0 / bpm_);
    const qreal spbW = textWidth(spbFont, spb) + 12;
    right -= 10 + spbW;
    const QRectF chip(right, kHeaderHeight / 2 - 8, spbW, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::bgInset());
    p.drawRoundedRect(chip, 3, 3);
    p.setFont(spbFont);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(chip, Qt::AlignCenter, spb);
    const bool playing = state_.isPlaying.get();
    const QFont stateFont = ZelvarFonts::themed(7, QFont::Bold);
    const QString word = playing ? QStringLiteral("PLAYING") : QStringLiteral("STOPPED");
    const QColor stateColor = playing ? ZelvarColors::playGreen() : ZelvarColors::textDisabled();
    right -= 10 + textWidth(stateFont, word) + 9;
    p.setPen(Qt::NoPen);
    p.setBrush(stateColor);
    p.drawEllipse(QRectF(right, kHeaderHeight / 2 - 2.5, 5, 5));
    p.setFont(stateFont);
    p.setPen(stateColor);
    p.drawText(QRectF(right + 9, 0, textWidth(stateFont, word) + 1, kHeaderHeight), Qt::AlignVCenter, word);
    ZelvarEffects::panelHeaderOverlay(p, header);

    // Controls.
    const QRectF controls(0, kHeaderHeight, w, kControlsHeight);
    p.fillRect(controls, ZelvarColors::bgSurface());
    ZelvarEffects::shineTop(p, controls, 0.04, 0);
    const QFont label = ZelvarFonts::themed(8, QFont::Medium);
    const qreal row1 = kHeaderHeight + 8, row2 = row1 + 24 + 8;
    p.setFont(label);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(12, row1, 40, 24), Qt::AlignVCenter, QStringLiteral("BPM"));
    const QRectF lcd(12 + textWidth(label, "BPM") + 8, row1, 72, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::lcdBg());
    p.drawRoundedRect(lcd, 3, 3);
    ZelvarEffects::lcdInset(p, lcd, 3);
    p.setFont(ZelvarFonts::themed(14, QFont::Bold));
    p.setPen(ZelvarColors::lcdText());
    p.drawText(lcd.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, TempoSync::cFormat("%.1f", bpm_));
    p.setFont(ZelvarFonts::themed(7, QFont::Bold));
    for (int i = 0; i < 5; ++i) {
        const bool lit = std::abs(bpm_ - kPresets[i]) < 0.5;
        ZelvarEffects::raisedButton(p, presetRect(i), lit, false, ZelvarColors::accentPrimary(), 2);
        p.setPen(lit ? QColor(Qt::white) : ZelvarColors::textSecondary());
        p.drawText(presetRect(i), Qt::AlignCenter, QString::number(kPresets[i]));
    }
    const bool tapped = taps_.bpm().has_value();
    ZelvarEffects::raisedButton(p, tapRect(), tapped, false, ZelvarColors::playGreen(), 3);
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(tapped ? ZelvarColors::playGreen() : ZelvarColors::textSecondary());
    p.drawText(tapRect(), Qt::AlignCenter, QStringLiteral("TAP"));

    qreal x = 12;
    p.setFont(label);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(x, row2, 30, 20), Qt::AlignVCenter, QStringLiteral("SR"));
    x += textWidth(label, "SR") + 4;
    const QRectF sr(x, row2 + 1, 70, 18);
    ZelvarEffects::raisedButton(p, sr, false, false, ZelvarColors::accentPrimary(), 3);
    p.setFont(ZelvarFonts::themed(9, QFont::DemiBold));
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(sr, Qt::AlignCenter, TempoSync::cFormat("%.0f Hz", sampleRate()));
    x += 70 + 12;
    p.setFont(label);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(x, row2, 40, 20), Qt::AlignVCenter, QStringLiteral("GATE"));
    x += textWidth(label, "GATE") + 4 + 60 + 4;
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QRectF(x, row2, 28, 20), Qt::AlignRight | Qt::AlignVCenter, TempoSync::cFormat("%.0f%%", gatePercent_));
    x += 28 + 12;
    if (const auto tap = taps_.bpm()) {
        p.setFont(label);
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(QRectF(x, row2, 30, 20), Qt::AlignVCenter, QStringLiteral("TAP:"));
        x += textWidth(label, "TAP:") + 4;
        const QFont tapFont = ZelvarFonts::themed(9, QFont::Bold);
        const QString tapText = TempoSync::cFormat("%.1f BPM", *tap);
        p.setFont(tapFont);
        p.setPen(ZelvarColors::playGreen());
        p.drawText(QRectF(x, row2, textWidth(tapFont, tapText) + 1, 20), Qt::AlignVCenter, tapText);
        p.setFont(ZelvarFonts::themed(8, QFont::Bold));
        p.setPen(ZelvarColors::accentPrimary());
        p.drawText(useRect(), Qt::AlignCenter, QStringLiteral("Use"));
    }

    // Category tabs.
    p.fillRect(QRectF(0, kHeaderHeight + kControlsHeight, w, kTabsHeight), ZelvarColors::bgPanel());
    p.setFont(ZelvarFonts::themed(9, QFont::Bold));
    for (const Cat c : kCategories) {
        const bool on = c == category_;
        ZelvarEffects::raisedButton(p, categoryRect(c), on, false, ZelvarColors::accentPrimary(), 4);
        p.setPen(on ? QColor(Qt::white) : ZelvarColors::textSecondary());
        p.drawText(categoryRect(c), Qt::AlignCenter, QString::fromLatin1(Subdivision::categoryName(c)).toUpper());
    }

    // Table.
    const QRectF table(0, tableTop(), w, height() - tableTop());
    p.fillRect(table, ZelvarColors::bgInset());
    p.fillRect(QRectF(0, tableTop(), w, kTableHeaderHeight), ZelvarColors::bgElevated());
    p.setFont(ZelvarFonts::themed(8, QFont::Bold, 0.5));
    p.setPen(ZelvarColors::textSecondary());
    qreal cx = 0;
    for (int c = 0; c < 5; ++c) {
        p.drawText(QRectF(cx, tableTop(), kColumnWidths[c], kTableHeaderHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromLatin1(kColumnTitles[c]));
        cx += kColumnWidths[c];
    }
    const auto list = rows();
    for (int r = 0; r < int(list.size()); ++r) {
        const QRectF row(0, cellRect(r, 0).top(), w, kRowHeight);
        p.fillRect(row, r % 2 == 0 ? ZelvarColors::bgPanel() : withOpacity(ZelvarColors::bgSurface(), 0.5));
        p.setFont(ZelvarFonts::themed(10, QFont::Bold));
        p.setPen(ZelvarColors::accentPrimary());
        p.drawText(cellRect(r, 0).adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, list[size_t(r)].shortLabel());
        p.setFont(ZelvarFonts::themed(10, QFont::Medium));
        p.setPen(ZelvarColors::textPrimary());
        for (int c = 1; c < 5; ++c)
            p.drawText(cellRect(r, c).adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                       cellText(list[size_t(r)], c));
    }
    ZelvarEffects::controlInset(p, table, 0);

    if (toastShown_ && copied_) {
        const QFont f = ZelvarFonts::themed(9, QFont::Bold);
        const QString text = QStringLiteral("Copied: ") + *copied_;
        const QSizeF size(textWidth(f, text) + 16, QFontMetricsF(f).height() + 8);
        const QRectF r(w / 2 - size.width() / 2, tableTop() + 8, size.width(), size.height());
        p.setPen(QPen(withOpacity(ZelvarColors::playGreen(), 0.3), 1));
        p.setBrush(ZelvarColors::bgElevated());
        p.drawRoundedRect(r, 4, 4);
        p.setFont(f);
        p.setPen(ZelvarColors::playGreen());
        p.drawText(r, Qt::AlignCenter, text);
    }
}

} // namespace zv
