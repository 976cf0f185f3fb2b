#include "views/transport/DemoButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <map>

#include "state/DemoSequence.h"
#include "views/controls/BrightInk.h"
#include "views/controls/Popover.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ShadowLayer.h"
#include "views/theme/Shadows.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/DemoSequencePicker.h"

namespace zv {

namespace {

// Room around the pill for it to grow to 105% while hovered.
constexpr qreal kMarginX = 3, kMarginY = 1;
constexpr qreal kPillPadX = 12, kPillPadY = 5, kPillRadius = 6;
constexpr qreal kStripPad = 6, kStripSpacing = 8, kDot = 7;

QFont demoFont() { return ZelvarFonts::themed(10, QFont::Black, 1.5); }
QFont messageFont() { return ZelvarFonts::themed(9, QFont::Bold); }
QFont stopFont() { return ZelvarFonts::themed(9, QFont::ExtraBold); }

QEasingCurve easeInOut() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

// The running strip's STOP: "stop.fill" and "STOP" in white on the record red.
class DemoStopButton : public QAbstractButton {
public:
    explicit DemoStopButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setText(QStringLiteral("STOP"));
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(stopFont());
        return QSize(int(std::ceil(8 + SymbolImage::sideFor(7) + 3 + m.horizontalAdvance(text()) + 8)),
                     int(std::ceil(m.height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const QColor red = ZelvarColors::recordRed();
        p.fillPath(continuousRoundedRect(r, 4), withOpacity(red, 0.8));
        strokeInside(p, r, 4, 1, withOpacity(red, 0.4));
        const qreal side = SymbolImage::sideFor(7);
        SymbolImage::paint(p, QRectF(r.left() + 8, r.center().y() - side / 2, side, side), QStringLiteral("stop.fill"), Qt::white);
        const QFont f = stopFont();
        const QFontMetricsF m(f);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPointF(r.left() + 8 + side + 3, r.center().y() - m.height() / 2 + m.ascent()), text());
    }
};

} // namespace

QString DemoButton::sequenceDescription(const std::string& name) {
    static const std::map<std::string, QString> table{
        {"Subtractive Sweep", QStringLiteral("Classic filter sweep on a held chord")},
        {"Wave Sculptor", QStringLiteral("Morph through waveforms with vibrato")},
        {"Rhythm Builder", QStringLiteral("Bass, melody, arpeggios, filter fade")},
        {"Resonance Dive", QStringLiteral("Deep resonance sweep into self-oscillation")},
        {"Detune Drift", QStringLiteral("Oscillator detuning and beating")},
        {"Pluck Machine", QStringLiteral("Rapid plucked notes with short envelopes")},
        {"Ambient Wash", QStringLiteral("Slow pad with evolving filter and LFO")},
        {"Fifths Stack", QStringLiteral("Build a chord one fifth at a time")},
        {"Sub Bass Rumble", QStringLiteral("Sub oscillator under a melody")},
        {"Synth to Sculptor", QStringLiteral("Synth melody into Sculptor harmonics")},
        {"Choir + Synth Layer", QStringLiteral("Choir pad under synth melody")},
        {"Full Track Build", QStringLiteral("Drums, bass, lead, breakdown")},
        {"Vowel Journey", QStringLiteral("Sweep through all five vowels")},
        {"Codec Explorer", QStringLiteral("Vocal codec F1/F2/effort/breath sweeps")},
        {"Choir Voice Leading", QStringLiteral("Chord inversions with vowel changes")},
        {"Singer Construction", QStringLiteral("Build a singer from voice dimensions")},
        {"Vocal Range", QStringLiteral("Soprano through bass registers")},
        {"Cathedral Pad", QStringLiteral("R_d sweep: pressed to breathy to neutral")},
        {"Gregorian Chant", QStringLiteral("Monophonic Dorian melody, bass drone, organum")},
        {"Ghost Choir", QStringLiteral("Extreme params: horror texture, tritone cluster")},
        {"Choir as Synth Pad", QStringLiteral("Zero vibrato, max drive, formant filter sweep")},
        {"Breath Cycle", QStringLiteral("Choir breathes: inhale/exhale with R_d oscillation")},
        {"Overtone Choir", QStringLiteral("Formant sweep pulls harmonics from a drone")},
        {"Cluster Cloud", QStringLiteral("Semitone cluster expands and contracts")},
        {"Whale Song", QStringLiteral("Bass drone, slow formant sweep, nasal cavity")},
        {"Didgeridoo", QStringLiteral("Buzzy lip drone, rhythmic formant pumping")},
        {"Unison Swell", QStringLiteral("4 voices on one note: whisper to fortissimo")},
    };
    const auto it = table.find(name);
    return it == table.end() ? QString() : it->second;
}

DemoButton::DemoButton(EngineState& state, QWidget* parent)
    : StateView<DemoButtonSnapshot>(state, parent), pulse_(new QVariantAnimation(this)), hover_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    ZelvarEffects::tooltip(this, QStringLiteral("Demo Mode \u2014 auto-play a sequence"));

    stop_ = new DemoStopButton(this);
    stop_->hide();
    connect(stop_, &QAbstractButton::clicked, this, [this] { state_.stopDemo(); });

    // The glow swings between where it was and its target, easing each way, without end.
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(2.0);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        static const QEasingCurve curve = easeInOut();
        const qreal t = v.toReal();
        const qreal k = curve.valueForProgress(t <= 1 ? t : 2 - t);
        // Repainted only when the glow changes by a visible step.
        const qreal g = std::round((pulseFrom_ + (pulseTo_ - pulseFrom_) * k) * 255) / 255;
        if (g == glowPulse_) return;
        glowPulse_ = g;
        update();
        ShadowLayer::refresh(this);
    });
    hover_->setDuration(150);
    hover_->setEasingCurve(easeOutCurve());
    connect(hover_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverScale_ = v.toReal();
        update();
        ShadowLayer::refresh(this);
    });
    ShadowLayer::cast(this, [this](QPainter& p, const QRectF& g) { paintGlow(p, g); }, QMarginsF(16, 16, 16, 16));
}

DemoButtonSnapshot DemoButton::read(const EngineState& s) const {
    return {s.demoPlaying, s.demoMessage, s.demoProgress};
}

void DemoButton::apply(const DemoButtonSnapshot& now, const DemoButtonSnapshot& was) {
    if (now.playing != was.playing) {
        stop_->setVisible(now.playing);
        ZelvarEffects::tooltip(this, now.playing ? QString() : QStringLiteral("Demo Mode \u2014 auto-play a sequence"));
        if (now.playing) setShowPicker(false);
        startPulse();
    }
    updateGeometry();
    placeStop();
    update();
    ShadowLayer::refresh(this);
}

void DemoButton::startPulse() {
    // Idle: a slow breath towards 0.25; running: a quick pulse towards 0.8.
    const bool running = snapshot().playing;
    pulse_->stop();
    if (!isVisible()) return;
    pulseFrom_ = glowPulse_;
    pulseTo_ = running ? 0.8 : 0.25;
    pulse_->setDuration(running ? 1600 : 4000);
    pulse_->start();
}

void DemoButton::showEvent(QShowEvent* e) {
    StateView<DemoButtonSnapshot>::showEvent(e);
    startPulse();
}

void DemoButton::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    pulse_->stop();
}

void DemoButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) {
        updateGeometry();
        placeStop();
    }
    QWidget::changeEvent(e);
}

QSize DemoButton::idleSize() const {
    const QFontMetricsF m(demoFont());
    const qreal side = SymbolImage::sideFor(12);
    return QSize(int(std::ceil(kPillPadX * 2 + side + 5 + m.horizontalAdvance(QStringLiteral("DEMO")) + 2 * kMarginX)),
                 int(std::ceil(std::max(side, m.height()) + 2 * kPillPadY + 2 * kMarginY)));
}

QString DemoButton::shownMessage() const {
    return QFontMetricsF(messageFont()).elidedText(QString::fromStdString(snapshot().message), Qt::ElideRight, messageWidth);
}

QSize DemoButton::runningSize() const {
    const qreal message = std::min(messageWidth, QFontMetricsF(messageFont()).horizontalAdvance(shownMessage()));
    const QSize stop = stop_->sizeHint();
    return QSize(int(std::ceil(2 * kStripPad + kDot + progressWidth + message + stop.width() + 3 * kStripSpacing)),
                 std::max(stop.height(), idleSize().height()));
}

QSize DemoButton::sizeHint() const { return snapshot().playing ? runningSize() : idleSize(); }

QRectF DemoButton::pillRect() const { return QRectF(rect()).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY); }

void DemoButton::placeStop() {
    const QSize s = stop_->sizeHint();
    stop_->setGeometry(width() - int(kStripPad) - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void DemoButton::paintGlow(QPainter& p, const QRectF& geometry) {
    const QColor demo = demoColor();
    if (snapshot().playing) {
        // The dot and the progress fill glow.
        const QRectF dot(geometry.left() + kStripPad, geometry.center().y() - kDot / 2, kDot, kDot);
        shadows::paintOuter(p, dot, kDot / 2, withOpacity(demo, glowPulse_), 6, {}, shadows::Shape::ellipse);
        const qreal fill = progressFill();
        if (fill > 0) {
            const QRectF bar(dot.right() + kStripSpacing, geometry.center().y() - 2, fill, 4);
            shadows::paintOuter(p, bar, 2, withOpacity(demo, 0.4), 4);
        }
        const QRectF stop = QRectF(stop_->geometry()).translated(geometry.topLeft());
        shadows::paintOuter(p, stop, 4, withOpacity(ZelvarColors::recordRed(), 0.3), 4);
        return;
    }
    QRectF pill = pillRect().translated(geometry.topLeft());
    const QPointF c = pill.center();
    pill = QRectF(c.x() - pill.width() * hoverScale_ / 2, c.y() - pill.height() * hoverScale_ / 2, pill.width() * hoverScale_,
                  pill.height() * hoverScale_);
    if (hovered_) shadows::paintOuter(p, pill, kPillRadius, withOpacity(demo, 0.4), 10);
    else shadows::paintOuter(p, pill, kPillRadius, withOpacity(demo, glowPulse_), 6);
}

void DemoButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (snapshot().playing) paintRunning(p);
    else paintIdle(p);
}

void DemoButton::paintIdle(QPainter& p) {
    const QRectF pill = pillRect();
    p.translate(pill.center());
    p.scale(hoverScale_, hoverScale_);
    p.translate(-pill.center());
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.demo-pill"));
    FaceCache::paint(p, pill, FaceKey{{kind, hovered_, FaceCache::sizePart(pill.size()), FaceCache::themePart()}},
                     [this](QPainter& fp, const QRectF& r) { drawPill(fp, r); });
}

void DemoButton::drawPill(QPainter& p, const QRectF& pill) const {
    const QColor demo = demoColor();
    QLinearGradient g(pill.topLeft(), pill.bottomLeft());
    g.setColorAt(0, withOpacity(demo, hovered_ ? 0.35 : 0.15));
    g.setColorAt(1, withOpacity(demo, hovered_ ? 0.15 : 0.05));
    p.fillPath(continuousRoundedRect(pill, kPillRadius), g);
    strokeInside(p, pill, kPillRadius, 1, withOpacity(demo, hovered_ ? 0.6 : 0.35));

    const QColor fg = hovered_ ? BrightInk::color() : demo;
    const qreal side = SymbolImage::sideFor(12);
    const QFont f = demoFont();
    const QFontMetricsF m(f);
    const qreal x = pill.left() + kPillPadX;
    SymbolImage::paint(p, QRectF(x, pill.center().y() - side / 2, side, side), QStringLiteral("play.circle.fill"), fg);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QPointF(x + side + 5, pill.center().y() - m.height() / 2 + m.ascent()), QStringLiteral("DEMO"));
}

void DemoButton::paintRunning(QPainter& p) {
    const QColor demo = demoColor();
    const qreal cy = height() / 2.0;
    qreal x = kStripPad;
    p.setPen(Qt::NoPen);
    p.setBrush(demo);
    p.drawEllipse(QRectF(x, cy - kDot / 2, kDot, kDot));
    x += kDot + kStripSpacing;

    const QRectF track(x, cy - 2, progressWidth, 4);
    p.fillPath(continuousRoundedRect(track, 2), ZelvarColors::bgInset());
    const qreal fill = progressFill();
    if (fill > 0) {
        const QRectF bar(x, cy - 2, fill, 4);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, withOpacity(demo, 0.5));
        g.setColorAt(1, demo);
        p.fillPath(continuousRoundedRect(bar, 2), g);
    }
    x += progressWidth + kStripSpacing;

    const QFont f = messageFont();
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(withOpacity(demo, 0.9));
    p.drawText(QPointF(x, cy - m.height() / 2 + m.ascent()), shownMessage());
}

void DemoButton::enterEvent(QEnterEvent* e) {
    if (!snapshot().playing) animateHover(true);
    QWidget::enterEvent(e);
}

void DemoButton::leaveEvent(QEvent* e) {
    animateHover(false);
    QWidget::leaveEvent(e);
}

void DemoButton::animateHover(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    hover_->stop();
    hover_->setStartValue(hoverScale_);
    hover_->setEndValue(hovered ? 1.05 : 1.0);
    hover_->start();
    update();
    ShadowLayer::refresh(this);
}

void DemoButton::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton && !snapshot().playing;
}

void DemoButton::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && pillRect().contains(e->position());
    pressed_ = false;
    if (click) setShowPicker(!showPicker_);
}

void DemoButton::setShowPicker(bool show) {
    if (show == showPicker_) return;
    showPicker_ = show;
    if (show) {
        if (!picker_) {
            pickerContent_ = new DemoSequencePicker([this](const DemoSequence& s) {
                // The popover closes first, then the demo starts.
                setShowPicker(false);
                state_.startDemo(s);
            });
            picker_ = new Popover(this, pickerContent_);
            connect(picker_, &Popover::closed, this, [this] { setShowPicker(false); });
        }
        picker_->open();
    } else if (picker_ && picker_->isVisible()) {
        picker_->hide();
    }
}

} // namespace zv
