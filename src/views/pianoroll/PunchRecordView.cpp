#include "views/pianoroll/PunchRecordView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "state/EngineState.h"
#include "views/controls/HorizontalSlider.h"
#include "views/theme/InsetWell.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kMargin = 12;

qreal advance(const QFont& f, const QString& t) { return QFontMetricsF(f).horizontalAdvance(t); }
QFont buttonFont() { return ZelvarFonts::themed(9, QFont::Bold); }
QFont captionFont() { return ZelvarFonts::themed(8, QFont::Medium); }
QString barsLabel(int n) { return QString::number(n) + (n >= 2 ? " bars" : " bar"); }

void roundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& outline = {}, qreal w = 1)
{
    QPainterPath path;
    path.addRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    if (fill.isValid()) p.fillPath(path, fill);
    if (outline.isValid()) p.strokePath(path, QPen(outline, w));
}

} // namespace

PunchRecordView::PunchRecordView(EngineState& state, QWidget* parent)
    : PunchRecordView(state, PunchRecorder::Transport::of(state), parent)
{
}

PunchRecordView::PunchRecordView(EngineState& state, PunchRecorder::Transport transport, QWidget* parent)
    : StateView(state, parent), recorder_(state, std::move(transport)), xfade_(new HorizontalSlider("Crossfade", this))
{
    timer_.setInterval(1000 / 30);
    connect(&timer_, &QTimer::timeout, this, &PunchRecordView::poll);
    xfade_->setValue((recorder_.crossfadeMs - 1) / 49.0f);
    connect(xfade_, &HorizontalSlider::edited, this, [this](float v) {
        recorder_.crossfadeMs = std::round(1 + std::clamp(v, 0.0f, 1.0f) * 49.0f);
        xfade_->setValue((recorder_.crossfadeMs - 1) / 49.0f);
        update();
    });
    setMinimumSize(560, 180);
}

PunchRecordSnapshot PunchRecordView::read(const EngineState& s) const
{
    return {s.punchInSamples(), s.punchOutSamples(), s.punchEnabled(),      s.isPlaying.get(),
            s.isRecording.get(), s.loadedSampleRate.get(), s.loadedDuration.get(), s.waveformOverview.get()};
}

void PunchRecordView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    recorder_.currentPosition = state_.positionSamples.get();
    timer_.start();
}

void PunchRecordView::hideEvent(QHideEvent* e)
{
    timer_.stop();
    StateView::hideEvent(e);
}

void PunchRecordView::poll()
{
    const uint64_t was = recorder_.currentPosition;
    recorder_.tick();
    if (recorder_.currentPosition != was) update();
}

void PunchRecordView::resizeEvent(QResizeEvent*) { relayout(); }

void PunchRecordView::relayout()
{
    const Layout l = layout();
    xfade_->setGeometry(l.xfadeSlider.toRect());
    update();
}

PunchRecordView::Layout PunchRecordView::layout() const
{
    Layout l;
    const qreal W = width();
    const bool wave = recorder_.punchDuration() > 0 && !snapshot().overview.empty();
    l.headerH = 32;
    l.controlTop = l.headerH;
    l.controlH = 38;
    l.waveTop = l.controlTop + l.controlH;
    l.waveH = (wave ? 60 : 24) + 4;
    l.progressTop = l.waveTop + l.waveH;
    l.progressH = 4 + 12 + (recorder_.punchDuration() > 0 ? 12 : 0) + 4;
    l.detailTop = l.progressTop + l.progressH;
    l.detailH = 30;
    // Header: position readout at the right, the badge before it.
    const qreal posW = 40, posH = 17;
    l.position = QRectF(W - kMargin - posW, (l.headerH - posH) / 2, posW, posH);
    // Control strip.
    const QFont bf = buttonFont();
    const qreal bh = 22, by = l.controlTop + (l.controlH - bh) / 2;
    const qreal iconW = SymbolImage::sideFor(8) + 4;
    qreal x = kMargin;
    const auto button = [&](Control c, qreal w) {
        l.buttons.push_back({c, QRectF(x, by, w, bh)});
        x += w + 6;
    };
    const qreal readoutW = 72, readoutH = 20, ry = l.controlTop + (l.controlH - readoutH) / 2;
    button(Control::setIn, 20 + advance(bf, "SET IN"));
    l.inReadout = QRectF(x, ry, readoutW, readoutH);
    x += readoutW + 6;
    button(Control::setOut, 20 + advance(bf, "SET OUT"));
    l.outReadout = QRectF(x, ry, readoutW, readoutH);
    qreal rx = W - kMargin;
    const auto rightButton = [&](Control c, qreal w) {
        l.buttons.push_back({c, QRectF(rx - w, by, w, bh)});
        rx -= w + 6;
    };
    rightButton(Control::preRoll, 20 + iconW + advance(bf, "PRE-ROLL"));
    rightButton(Control::clear, 20 + advance(bf, "CLEAR"));
    rightButton(Control::arm, 20 + iconW + advance(bf, recorder_.punchEnabled() ? "DISARM" : "ARM"));
    // Detail section.
    const QFont cf = captionFont(), smallBold = ZelvarFonts::themed(8, QFont::Bold);
    const qreal dy = l.detailTop + 6, dh = l.detailH - 12;
    x = kMargin + 12;
    l.preRollLabelX = x;
    x += advance(cf, "PRE-ROLL") + 6;
    const Control bars[] = {Control::bars1, Control::bars2, Control::bars4};
    const int counts[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const qreal w = 12 + advance(smallBold, barsLabel(counts[i]));
        l.buttons.push_back({bars[i], QRectF(x, dy + (dh - 16) / 2, w, 16)});
        x += w + 2;
    }
    x += 16 - 2;
    l.bpmLabelX = x;
    x += advance(cf, "BPM") + 4;
    l.buttons.push_back({Control::bpmDown, QRectF(x, dy + (dh - 16) / 2, 16, 16)});
    x += 16 + 4;
    l.bpmValue = QRectF(x, dy + (dh - 16) / 2, 30, 16);
    x += 30 + 4;
    l.buttons.push_back({Control::bpmUp, QRectF(x, dy + (dh - 16) / 2, 16, 16)});
    x += 16 + 16;
    l.xfadeLabelX = x;
    x += advance(cf, "XFADE") + 4;
    l.xfadeSlider = QRectF(x, dy + (dh - 16) / 2, 80, 16);
    x += 80 + 4;
    l.xfadeValue = QRectF(x, dy, 36, dh);
    return l;
}

QRectF PunchRecordView::rectOf(Control c) const
{
    for (const auto& [control, r] : layout().buttons)
        if (control == c) return r;
    return {};
}

QRectF PunchRecordView::waveformRect() const
{
    const Layout l = layout();
    return QRectF(kMargin, l.waveTop + 2, width() - 2 * kMargin, l.waveH - 4);
}

QRectF PunchRecordView::progressBarRect() const
{
    const Layout l = layout();
    return QRectF(kMargin, l.progressTop + 4, width() - 2 * kMargin, 12);
}

bool PunchRecordView::isEnabled(Control c) const
{
    if (c == Control::arm) return recorder_.canArm();
    if (c == Control::preRoll) return recorder_.canPlayPreRoll();
    return true;
}

void PunchRecordView::press(Control c)
{
    if (!isEnabled(c)) return;
    switch (c) {
    case Control::setIn: recorder_.setIn(); break;
    case Control::setOut: recorder_.setOut(); break;
    case Control::arm: recorder_.arm(); break;
    case Control::clear: recorder_.clearPunchPoints(); break;
    case Control::preRoll: recorder_.playWithPreRoll(); break;
    case Control::bars1: recorder_.setPreRollBars(1); break;
    case Control::bars2: recorder_.setPreRollBars(2); break;
    case Control::bars4: recorder_.setPreRollBars(4); break;
    case Control::bpmDown: recorder_.bpmDown(); break;
    case Control::bpmUp: recorder_.bpmUp(); break;
    }
    relayout();
}

void PunchRecordView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (const auto& [c, r] : layout().buttons)
        if (r.contains(e->position())) {
            press(c);
            return;
        }
}

void PunchRecordView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const PunchRecorder& r = recorder_;
    const qreal W = width();
    p.fillRect(rect(), ZelvarColors::bgPanel());
    // 1. header
    p.fillRect(QRectF(0, 0, W, l.headerH), ZelvarColors::bgElevated());
    p.fillRect(QRectF(0, l.headerH - 1, W, 1), ZelvarColors::metalDark());
    const qreal side = SymbolImage::sideFor(10);
    SymbolImage::paint(p, QRectF(kMargin, (l.headerH - side) / 2, side, side), "record.circle", ZelvarColors::recordRed());
    p.setFont(ZelvarFonts::themed(9, QFont::Bold, 2));
    p.setPen(ZelvarColors::metalLight());
    p.drawText(QRectF(kMargin + side + 8, 0, 200, l.headerH), Qt::AlignLeft | Qt::AlignVCenter, "PUNCH RECORD");
    const bool recording = r.isRecording(), playing = r.isPlaying();
    if (recording || r.punchEnabled()) {
        const QFont bfont = ZelvarFonts::themed(7, QFont::Bold);
        const QString text = recording ? "RECORDING" : "ARMED";
        const qreal w = 12 + (recording ? 10 : 0) + advance(bfont, text), h = QFontMetricsF(bfont).height() + 4;
        const QRectF badge(l.position.left() - 8 - w, (l.headerH - h) / 2, w, h);
        roundRect(p, badge, 3, withOpacity(ZelvarColors::recordRed(), 0.12), withOpacity(ZelvarColors::recordRed(), 0.3), 0.5);
        qreal tx = badge.left() + 6;
        if (recording) {
            QPainterPath dot;
            dot.addEllipse(QRectF(tx, badge.center().y() - 3, 6, 6));
            p.fillPath(dot, ZelvarColors::recordRed());
            tx += 10;
        }
        p.setFont(bfont);
        p.setPen(ZelvarColors::recordRed());
        p.drawText(QRectF(tx, badge.top(), w, badge.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    roundRect(p, l.position, 3, ZelvarColors::lcdBg());
    InsetWell::paintInset(p, l.position, InsetWell::Kind::lcd, 3);
    p.setFont(ZelvarFonts::themed(10, QFont::Bold));
    p.setPen(playing ? ZelvarColors::lcdText() : ZelvarColors::lcdDim());
    p.drawText(l.position, Qt::AlignCenter, r.positionBarsBeats());
    // 2. control strip
    const uint64_t in = r.punchIn(), out = r.punchOut();
    const auto readout = [&](const QRectF& box, uint64_t samples) {
        roundRect(p, box, 3, ZelvarColors::lcdBg());
        InsetWell::paintInset(p, box, InsetWell::Kind::lcd, 3);
        p.setFont(ZelvarFonts::themed(11, QFont::Bold));
        p.setPen(samples != 0 ? ZelvarColors::lcdText() : ZelvarColors::lcdDim());
        p.drawText(box, Qt::AlignCenter, PunchRecorder::timeDisplay(samples, r.sampleRate()));
    };
    readout(l.inReadout, in);
    readout(l.outReadout, out);
    const auto button = [&](Control c, const QString& text, const QString& symbol, const QColor& content,
                            const QColor& fill, const QColor& outline) {
        const QRectF b = rectOf(c);
        p.save();
        p.setOpacity(isEnabled(c) ? 1.0 : 0.4);
        roundRect(p, b, 4, fill, outline, 1);
        qreal x = b.left() + 10;
        if (!symbol.isEmpty()) {
            const qreal s = SymbolImage::sideFor(8);
            SymbolImage::paint(p, QRectF(x, b.center().y() - s / 2, s, s), symbol, content);
            x += s + 4;
        }
        p.setFont(buttonFont());
        p.setPen(content);
        p.drawText(QRectF(x, b.top(), b.right() - x, b.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        p.restore();
    };
    button(Control::setIn, "SET IN", {}, in ? ZelvarColors::playGreen() : ZelvarColors::textSecondary(),
           ZelvarColors::bgElevated(), in ? withOpacity(ZelvarColors::playGreen(), 0.3) : ZelvarColors::metalDark());
    button(Control::setOut, "SET OUT", {}, out ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary(),
           ZelvarColors::bgElevated(), out ? withOpacity(ZelvarColors::accentPrimary(), 0.3) : ZelvarColors::metalDark());
    const bool on = r.punchEnabled();
    button(Control::arm, on ? "DISARM" : "ARM", "record.circle", on ? QColor(Qt::white) : ZelvarColors::textPrimary(),
           on ? ZelvarColors::recordRed() : ZelvarColors::bgElevated(), on ? ZelvarColors::recordRed() : ZelvarColors::metalDark());
    button(Control::clear, "CLEAR", {}, withOpacity(ZelvarColors::recordRed(), 0.7), ZelvarColors::bgElevated(),
           withOpacity(ZelvarColors::recordRed(), 0.2));
    const bool pre = r.canPlayPreRoll();
    button(Control::preRoll, "PRE-ROLL", "play.fill", pre ? ZelvarColors::playGreen() : ZelvarColors::textDisabled(),
           ZelvarColors::bgElevated(), pre ? withOpacity(ZelvarColors::playGreen(), 0.3) : ZelvarColors::metalDark());
    // 3. waveform strip
    p.fillRect(QRectF(0, l.waveTop, W, l.waveH), ZelvarColors::bgInset());
    paintWaveform(p, waveformRect());
    // 4. progress
    paintProgress(p, l);
    // 5. detail section
    const QRectF detail(0, l.detailTop, W, l.detailH);
    QPainterPath clip;
    clip.addRoundedRect(detail, 4, 4);
    p.fillPath(clip, ZelvarColors::bgSurface());
    p.setFont(captionFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(l.preRollLabelX, detail.top(), 80, detail.height()), Qt::AlignLeft | Qt::AlignVCenter, "PRE-ROLL");
    p.drawText(QRectF(l.bpmLabelX, detail.top(), 40, detail.height()), Qt::AlignLeft | Qt::AlignVCenter, "BPM");
    p.drawText(QRectF(l.xfadeLabelX, detail.top(), 50, detail.height()), Qt::AlignLeft | Qt::AlignVCenter, "XFADE");
    const std::pair<Control, int> bars[] = {{Control::bars1, 1}, {Control::bars2, 2}, {Control::bars4, 4}};
    for (const auto& [c, n] : bars) {
        const QRectF b = rectOf(c);
        const bool sel = r.preRollBars == n;
        ZelvarEffects::raisedButton(p, b, sel, false, ZelvarColors::accentPrimary(), 3);
        p.setFont(ZelvarFonts::themed(8, QFont::Bold));
        p.setPen(sel ? QColor(Qt::white) : ZelvarColors::textSecondary());
        p.drawText(b, Qt::AlignCenter, barsLabel(n));
    }
    for (Control c : {Control::bpmDown, Control::bpmUp}) {
        const QRectF b = rectOf(c);
        ZelvarEffects::raisedButton(p, b, false, false, ZelvarColors::accentPrimary(), 2);
        p.setFont(ZelvarFonts::system(8, QFont::Bold));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(b, Qt::AlignCenter, c == Control::bpmDown ? "-" : "+");
    }
    roundRect(p, l.bpmValue, 2, ZelvarColors::lcdBg());
    p.setFont(ZelvarFonts::themed(9, QFont::Bold));
    p.setPen(ZelvarColors::lcdText());
    p.drawText(l.bpmValue, Qt::AlignCenter, QString::asprintf("%.0f", r.bpm));
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(l.xfadeValue, Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("%.0f ms", double(r.crossfadeMs)));
    const QString length = r.punchLengthText();
    if (!length.isEmpty()) {
        p.setFont(captionFont());
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(detail.adjusted(0, 0, -kMargin - 12, 0), Qt::AlignRight | Qt::AlignVCenter, length);
    }
}

void PunchRecordView::paintWaveform(QPainter& p, const QRectF& box) const
{
    const PunchRecorder& r = recorder_;
    const std::vector<float>& ov = snapshot().overview;
    const qreal W = box.width(), H = box.height();
    p.save();
    p.translate(box.topLeft());
    if (ov.empty() || r.punchDuration() == 0) {
        p.setFont(ZelvarFonts::themed(8));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(0, 0, W, H), Qt::AlignCenter, "Set IN and OUT to see waveform");
        p.restore();
        return;
    }
    const double total = snapshot().loadedDuration * r.sampleRate();
    if (total <= 0) {
        p.restore();
        return;
    }
    const uint64_t in = r.punchIn(), out = r.punchOut(), pre = r.preRollSamples();
    const uint64_t viewStart = pre < in ? in - pre : 0;
    const uint64_t viewEnd = std::min<uint64_t>(out + r.punchDuration() / 4, uint64_t(total));
    const double span = viewStart < viewEnd ? double(viewEnd - viewStart) : 1.0;
    const auto xOf = [&](double s) { return W * (s - double(viewStart)) / span; };
    const qreal inX = xOf(double(in)), outX = xOf(double(out));
    p.fillRect(QRectF(0, 0, inX, H), withOpacity(ZelvarColors::textDisabled(), 0.05));
    p.fillRect(QRectF(inX, 0, outX - inX, H), r.isRecording() ? withOpacity(ZelvarColors::recordRed(), 0.08)
                                                               : withOpacity(ZelvarColors::accentPrimary(), 0.06));
    QPainterPath line;
    bool first = true;
    const double per = total / double(ov.size());
    for (int x = 0; x < int(W); ++x) {
        const double sample = double(viewStart) + span * x / W;
        const double index = std::trunc(sample / per);
        if (index < 0 || index >= double(ov.size())) continue;
        const QPointF pt(x, H / 2 - 0.9 * (H / 2) * ov[std::size_t(index)]);
        if (first) line.moveTo(pt);
        else line.lineTo(pt);
        first = false;
    }
    p.strokePath(line, QPen(withOpacity(ZelvarColors::accentPrimary(), 0.5), 1));
    const auto dashed = [&](qreal x, const QColor& c) {
        QPen pen(c, 1);
        pen.setDashPattern({4, 2});
        p.setPen(pen);
        p.drawLine(QPointF(x, 0), QPointF(x, H));
    };
    dashed(inX, ZelvarColors::playGreen());
    dashed(outX, ZelvarColors::accentPrimary());
    if (r.isPlaying() && viewStart <= r.currentPosition && r.currentPosition <= viewEnd) {
        const qreal x = xOf(double(r.currentPosition));
        p.setPen(QPen(r.isRecording() ? ZelvarColors::recordRed() : QColor(Qt::white), 1.5));
        p.drawLine(QPointF(x, 0), QPointF(x, H));
    }
    p.setFont(ZelvarFonts::themed(7, QFont::Bold));
    p.setPen(ZelvarColors::playGreen());
    p.drawText(QRectF(inX + 10 - 20, 0, 40, 16), Qt::AlignCenter, "IN");
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QRectF(outX - 12 - 20, 0, 40, 16), Qt::AlignCenter, "OUT");
    p.restore();
}

void PunchRecordView::paintProgress(QPainter& p, const Layout& l) const
{
    const PunchRecorder& r = recorder_;
    const QRectF bar = progressBarRect();
    const qreal W = bar.width();
    const uint64_t d = r.punchDuration();
    const bool recording = r.isRecording(), playing = r.isPlaying();
    const double progress = r.punchProgress();
    const auto layer = [&](qreal w, const QColor& c) { roundRect(p, QRectF(bar.left(), bar.top(), w, bar.height()), 3, c); };
    layer(W, ZelvarColors::bgInset());
    if (r.punchIn() != 0 && r.preRollSamples() != 0)
        layer(W * std::min(double(r.preRollSamples()) / double(std::max<uint64_t>(d, 1)), 0.3),
              withOpacity(ZelvarColors::textDisabled(), 0.1));
    if (d > 0) layer(W, recording ? withOpacity(ZelvarColors::recordRed(), 0.2) : withOpacity(ZelvarColors::accentPrimary(), 0.1));
    if (d > 0 && playing)
        layer(W * progress, recording ? withOpacity(ZelvarColors::recordRed(), 0.3) : withOpacity(ZelvarColors::playGreen(), 0.2));
    const bool inside = d > 0 && playing && progress > 0 && progress < 1;
    if (inside) p.fillRect(QRectF(bar.left() + W * progress, bar.top(), 2, bar.height()),
                           recording ? ZelvarColors::recordRed() : QColor(Qt::white));
    if (d == 0) return;
    const QRectF row(14, bar.bottom(), width() - 28, 12);
    p.setFont(ZelvarFonts::themed(7, QFont::Medium));
    p.setPen(ZelvarColors::playGreen());
    p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, PunchRecorder::formatTimeCompact(r.punchIn(), r.sampleRate()));
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, PunchRecorder::formatTimeCompact(r.punchOut(), r.sampleRate()));
    if (inside) {
        p.setFont(ZelvarFonts::themed(7, QFont::Bold));
        p.setPen(recording ? ZelvarColors::recordRed() : ZelvarColors::lcdText());
        p.drawText(row, Qt::AlignCenter, QString::asprintf("%.0f%%", progress * 100));
    }
    Q_UNUSED(l);
}

} // namespace zv
