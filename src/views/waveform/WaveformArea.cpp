#include "views/waveform/WaveformArea.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/waveform/BendMath.h"
#include "views/waveform/GestureGuideOverlay.h"
#include "views/waveform/ModeCanvases.h"
#include "views/waveform/ScrollZoom.h"
#include "views/waveform/VuzuVedaerScene.h"
#include "views/waveform/WaveGeometry.h"
#include "views/waveform/WaveformEditorView.h"

namespace zv {

namespace {

using M = WaveformViewMode;
constexpr double R = WaveGeometry::rulerHeight;

void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& stroke, qreal width = 1)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fill);
    if (stroke.alpha() > 0) p.strokePath(path, QPen(stroke, width));
}

} // namespace

WaveformArea::WaveformArea(WaveformEditorView& editor) : QWidget(&editor), editor_(editor)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    guide_ = new GestureGuideOverlay(this, [this] { editor_.dismissGestureGuide(); });
    guide_->hide();
}

void WaveformArea::syncGuide()
{
    guide_->setVisible(editor_.editorState().showGestureGuide);
    guide_->setGeometry(rect());
}

void WaveformArea::resizeEvent(QResizeEvent*)
{
    editor_.editorState().waveformSize = QSizeF(size());
    guide_->setGeometry(rect());
    editor_.refresh();
}

std::optional<double> WaveformArea::playheadX() const
{
    const EngineState& e = editor_.engineState();
    if (!editor_.hasContent()) return std::nullopt;
    return WaveGeometry::playheadX(e.positionSamples, e.loadedSampleRate, e.loadedDuration, e.zoom, e.scrollOffset, width());
}

void WaveformArea::updatePlayhead()
{
    const auto x = playheadX();
    if (x == shownPlayheadX_) return;
    // The line with its glow and the head reach 6 points either side.
    for (const auto& v : {shownPlayheadX_, x})
        if (v) update(QRect(int(std::floor(*v)) - 8, 0, 17, height()));
}

const std::vector<float>& WaveformArea::spectrumLevels()
{
    EngineState& e = editor_.engineState();
    const auto& source = editor_.peaks().source();
    SpectrumKey key;
    if (source && editor_.hasContent()) {
        key = {source.samples.get(), std::min(e.positionSamples.get(), source.frames), source.frames, 0, 0};
        if (spectrumKey_ != key) {
            spectrum_.resize(ModeCanvases::kSpectrumBars);
            const int n = spectrumFft_.size();
            const auto start = static_cast<int64_t>(key.a);
            spectrumFft_.bands([&](int i) { return editor_.peaks().frameValue(uint64_t(std::max<int64_t>(start + i, 0))); },
                               source.sampleRate, spectrum_);
            (void)n;
        }
    } else {
        const std::vector<float> data = e.displayScopeData();
        float hash = 0;
        for (float v : data) hash += v;
        key = {nullptr, 0, 0, data.size(), hash};
        if (spectrumKey_ != key) {
            spectrum_.clear();
            if (!data.empty()) {
                spectrum_.resize(ModeCanvases::kSpectrumBars);
                const int64_t n = static_cast<int64_t>(data.size()), size = spectrumFft_.size();
                const int64_t from = std::max<int64_t>(n - size, 0);
                spectrumFft_.bands([&](int i) { return from + i < n && std::isfinite(data[std::size_t(from + i)]) ? data[std::size_t(from + i)] : 0.0f; },
                                   48000, spectrum_);
            }
        }
    }
    spectrumKey_ = key;
    return spectrum_;
}

const std::vector<float>& WaveformArea::spectrogramCells()
{
    EngineState& e = editor_.engineState();
    const auto& source = editor_.peaks().source();
    if (!source || !editor_.hasContent()) {
        spectrogram_.clear();
        spectrogramKey_.reset();
        return spectrogram_;
    }
    const auto win = WaveGeometry::visibleFrames(source.frames, e.zoom, e.scrollOffset);
    const SpectrumKey key{source.samples.get(), win.start, win.end, 0, 0};
    if (spectrogramKey_ == key) return spectrogram_;
    spectrogramKey_ = key;
    constexpr int C = ModeCanvases::kSpectrogramColumns, Rows = ModeCanvases::kSpectrogramRows;
    spectrogram_.assign(std::size_t(C * Rows), 0.0f);
    const double span = double(win.end - win.start);
    const int n = spectrogramFft_.size();
    for (int c = 0; c < C; ++c) {
        const auto centre = static_cast<int64_t>(double(win.start) + span * (c + 0.5) / C);
        const int64_t from = centre - n / 2;
        spectrogramFft_.bands(
            [&](int i) {
                const int64_t f = from + i;
                return f < 0 ? 0.0f : editor_.peaks().frameValue(uint64_t(f));
            },
            source.sampleRate, std::span<float>(spectrogram_).subspan(std::size_t(c * Rows), std::size_t(Rows)));
    }
    return spectrogram_;
}

void WaveformArea::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRectF r(rect());
    const EngineState& e = editor_.engineState();
    const M mode = e.viewMode;
    p.setClipRect(event->rect());
    // The ground with its faint glow is the same on every repaint of this size: painted once.
    FaceCache::paint(p, r, FaceKey{{FaceCache::themePart(), qint64('W'), qint64('G')}},
                     [](QPainter& fp, const QRectF& local) {
                         fp.fillRect(local, ZelvarColors::bgInset());
                         QRadialGradient glow(local.center(), 300);
                         glow.setColorAt(0, withOpacity(ZelvarColors::waveformColor(), 0.02));
                         glow.setColorAt(1, Qt::transparent);
                         fp.fillRect(local, glow);
                     });
    p.setRenderHint(QPainter::Antialiasing);

    switch (mode) {
    case M::waveform:
        if (ribbon_) ribbon_->paint(p, r);
        break;
    case M::spectrum: ModeCanvases::spectrum(p, r, spectrumLevels()); break;
    case M::spectrogram: ModeCanvases::spectrogram(p, QRectF(0, R, r.width(), r.height() - R), spectrogramCells()); break;
    case M::similarity: ModeCanvases::similarity(p, r, editor_.snapshot().modeData); break;
    case M::threeD:
        if (scene_) scene_->paint(p, r);
        break;
    case M::terrain: ModeCanvases::terrain(p, r, editor_.snapshot().modeData); break;
    case M::volume: ModeCanvases::volume(p, r, editor_.snapshot().modeData); break;
    }
    const bool timeModes = mode == M::waveform || mode == M::spectrogram;
    if (timeModes) paintRuler(p);
    if (mode == M::waveform) paintGrid(p);
    if (timeModes) paintSelection(p);
    if (mode == M::waveform) paintBendDots(p);
    paintCursor(p);
    paintHoverTooltip(p);
    paintHud(p);
    if (mode == M::waveform) paintStats(p);
    if (timeModes) paintPlayhead(p);
    else shownPlayheadX_.reset();
}

bool WaveformArea::sceneMode() const
{
    return scene_ && editor_.engineState().viewMode.get() == M::threeD;
}

VuzuVedaerView WaveformArea::benderView(VuzuVedaerMode mode)
{
    EngineState& e = editor_.engineState();
    const bool tube = mode == VuzuVedaerMode::immersive;
    VuzuVedaerView v;
    const auto node = e.activeSourceNodeId();
    if (node && e.loadedSampleRate.get() != 0 && e.loadedDuration.get() > 0) {
        const auto total = static_cast<uint64_t>(e.loadedDuration.get() * double(e.loadedSampleRate.get()));
        const auto win = WaveGeometry::visibleFrames(total, e.zoom, e.scrollOffset);
        v.peaks = e.waveformPeaks(*node, win.start, win.end, WaveGeometry::benderColumns(win.end - win.start, tube));
    }
    v.bendPoints = e.vuzuVedaPoints;
    v.zoom = e.zoom;
    v.scroll = e.scrollOffset;
    v.verticalGain = e.verticalGain;
    v.viewSize = editor_.editorState().waveformSize;
    v.mode = mode;
    return v;
}

void WaveformArea::syncScene()
{
    EngineState& e = editor_.engineState();
    if (e.viewMode.get() == M::waveform) {
        // The waveform mode shows the ribbon head-on: not bending, no bend callbacks.
        if (!ribbon_) {
            ribbon_ = new VuzuVedaerScene(VuzuVedaerMode::inlineView, [this] { return editor_.now(); }, this);
            connect(ribbon_, &VuzuVedaerScene::changed, this, qOverload<>(&QWidget::update));
        }
        ribbon_->setView(benderView(VuzuVedaerMode::inlineView));
    }
    if (e.viewMode.get() != M::threeD) {
        if (scene_) scene_->setAnimating(false);
        return;
    }
    if (!scene_) {
        scene_ = new VuzuVedaerScene(VuzuVedaerMode::immersive, [this] { return editor_.now(); }, this);
        connect(scene_, &VuzuVedaerScene::changed, this, qOverload<>(&QWidget::update));
    }
    const WaveformEditorState& s = editor_.editorState();
    VuzuVedaerView v = benderView(VuzuVedaerMode::immersive);
    v.isBending = s.isBending;
    v.bendAngle = s.bendAngle;
    v.bendMagnitude = s.bendMagnitude;
    if (s.activeBendPointId) {
        const auto& points = e.vuzuVedaPoints.get();
        const auto it = std::find_if(points.begin(), points.end(), [&](const auto& pt) { return pt.id == *s.activeBendPointId; });
        if (it != points.end()) v.activeBendTime = it->normalizedTime;
    }
    v.onBendStart = [this](float t) { editor_.gesture().start3DBend(t); };
    v.onBendUpdate = [this](float angle, float magnitude) { editor_.gesture().update3DBend(angle, magnitude); };
    v.onBendEnd = [this] { editor_.gesture().end3DBend(); };
    scene_->setView(std::move(v));
    scene_->setAnimating(isVisible());
}

void WaveformArea::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (scene_) scene_->setAnimating(false);
}

void WaveformArea::paintRuler(QPainter& p)
{
    const EngineState& e = editor_.engineState();
    if (!editor_.hasContent()) return;
    const double W = width();
    const auto ticks = WaveGeometry::rulerTicks(e.loadedDuration, e.zoom, e.scrollOffset, W);
    if (ticks.empty()) return;
    QLinearGradient g(QPointF(W / 2, 0), QPointF(W / 2, R));
    QColor top = QColor::fromRgbF(0.024f, 0.024f, 0.047f);
    top.setAlphaF(0.85f);
    g.setColorAt(0, top);
    g.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, 0, W, R), g);
    p.fillRect(QRectF(0, R - 1, W, 1), withOpacity(ZelvarColors::metalDark(), 0.5));
    const QColor c = ZelvarColors::waveformColor();
    for (const auto& t : ticks) p.fillRect(QRectF(t.x, 0, 1, R), withOpacity(c, t.major ? 0.15 : 0.08));
    p.setFont(ZelvarFonts::themed(8));
    p.setPen(withOpacity(c, 0.35));
    const bool all = ticks.size() < WaveGeometry::kLabelAllBelow;
    for (const auto& t : ticks)
        if (t.major || all) p.drawText(QRectF(t.x + 3, 8 - 6, 200, 12), Qt::AlignLeft | Qt::AlignVCenter, t.label);
}

void WaveformArea::paintGrid(QPainter& p)
{
    const double W = width();
    const QColor c = ZelvarColors::waveformColor();
    p.setFont(ZelvarFonts::themed(8));
    for (const auto& l : WaveGeometry::dbGridLines(height())) {
        p.setPen(QPen(withOpacity(c, l.opacity), 1));
        p.drawLine(QPointF(0, l.y), QPointF(W, l.y));
        if (l.label.isEmpty()) continue;
        p.setPen(withOpacity(c, 0.2));
        p.drawText(QRectF(W - 4 - 200, l.y - 7 - 6, 200, 12), Qt::AlignRight | Qt::AlignVCenter, l.label + QStringLiteral(" dB"));
    }
}

void WaveformArea::paintSelection(QPainter& p)
{
    const auto& s = editor_.editorState();
    const EngineState& e = editor_.engineState();
    const double W = width(), H = height();
    if (!s.selectionStart || !s.selectionEnd || !(W > 0)) return;
    const double x1 = WaveGeometry::xOf(*s.selectionStart, W, e.zoom, e.scrollOffset);
    const double x2 = WaveGeometry::xOf(*s.selectionEnd, W, e.zoom, e.scrollOffset);
    const double left = std::max(std::min(x1, x2), 0.0), right = std::min(std::max(x1, x2), W);
    const double B = std::max(right - left, 0.0);
    if (!(B > 0)) return;
    const double D = H - 48, y = D / 2 + 20;
    const QColor c = ZelvarColors::waveformColor();
    p.fillRect(QRectF(left, y - D / 2, B, D), withOpacity(c, 0.15));
    p.fillRect(QRectF(left - 0.75, y - D / 2, 1.5, D), withOpacity(c, 0.5));
    p.fillRect(QRectF(right - 0.75, y - D / 2, 1.5, D), withOpacity(c, 0.5));
    if (B > 40) {
        p.setFont(ZelvarFonts::system(10, QFont::Medium));
        p.setPen(withOpacity(c, 0.6));
        p.drawText(QRectF(left, y - 10, B, 20), Qt::AlignCenter, QStringLiteral("Zoom"));
    }
}

void WaveformArea::paintBendDots(QPainter& p)
{
    const EngineState& e = editor_.engineState();
    const double W = width(), H = height();
    const auto& points = e.vuzuVedaPoints.get();
    if (!(W > 0) || !(H > 0) || points.empty()) return;
    const double M = H / 2;
    for (const VuzuVedaPoint& pt : points) {
        const double x = WaveGeometry::xOf(pt.normalizedTime, W, e.zoom, e.scrollOffset);
        if (x < -10 || x > W + 10) continue;
        const bool active = editor_.editorState().activeBendPointId == pt.id;
        const double radius = active ? 5 : 3.5;
        const double y = M - 0.3 * M * (1 - pt.amplitudeScale);
        const QColor tint = BendMath::bendTintedColor(pt);
        p.setPen(Qt::NoPen);
        if (active) {
            p.setBrush(withOpacity(Qt::white, 0.15));
            p.drawEllipse(QPointF(x, y), 7, 7);
        }
        p.setBrush(active ? QColor(Qt::white) : tint);
        p.drawEllipse(QPointF(x, y), radius, radius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(tint, 0.8), 0.5));
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void WaveformArea::paintCursor(QPainter& p)
{
    const auto& s = editor_.editorState();
    if (!s.cursorPosition) return;
    const double W = width(), H = height(), x = s.cursorPosition->x();
    const QColor c = ZelvarColors::waveformColor();
    p.setPen(QPen(withOpacity(c, 0.2), 1));
    p.drawLine(QPointF(x + 0.5, 20), QPointF(x + 0.5, H - 28));
    const QFont f = ZelvarFonts::themed(8);
    const QFontMetricsF fm(f);
    const double tw = std::max(fm.horizontalAdvance(s.cursorTimeString), fm.horizontalAdvance(s.cursorAmplitudeString));
    const QSizeF box(tw + 12, fm.height() * 2 + 1 + 6);
    const QPointF centre(std::min(W - 110, x + 8), 22);
    const QRectF r(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height());
    roundedBox(p, r, 3, withOpacity(ZelvarColors::bgInset(), 0.85), withOpacity(c, 0.12));
    p.setFont(f);
    p.setPen(withOpacity(c, 0.5));
    p.drawText(QRectF(r.left() + 6, r.top() + 3, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, s.cursorTimeString);
    p.drawText(QRectF(r.left() + 6, r.top() + 4 + fm.height(), tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               s.cursorAmplitudeString);
}

void WaveformArea::paintHoverTooltip(QPainter& p)
{
    const auto& s = editor_.editorState();
    if (!s.hoveredBendInfo || s.isBending) return;
    const QFont f = ZelvarFonts::themed(9, QFont::Medium);
    const QFontMetricsF fm(f);
    const QSizeF box(fm.horizontalAdvance(s.hoveredBendInfo->value) + 10, fm.height() + 4);
    const QPointF c = s.hoveredBendInfo->point + QPointF(16, -12);
    const QRectF r(c.x() - box.width() / 2, c.y() - box.height() / 2, box.width(), box.height());
    roundedBox(p, r, 3, withOpacity(Qt::black, 0.7), Qt::transparent);
    p.setFont(f);
    p.setPen(ZelvarColors::waveformColor());
    p.drawText(r, Qt::AlignCenter, s.hoveredBendInfo->value);
}

void WaveformArea::paintHud(QPainter& p)
{
    const auto& s = editor_.editorState();
    if (!s.isBending || !(s.bendMagnitude > 0.01f)) return;
    const EngineState& e = editor_.engineState();
    const auto w = BendMath::bendWeights(s.bendAngle);
    const QColor blend = BendMath::blendColor(s.bendAngle);
    struct Line {
        QString text;
        QColor colour;
    };
    std::vector<Line> lines;
    const auto& points = e.vuzuVedaPoints.get();
    const auto it = std::find_if(points.begin(), points.end(), [&](const auto& pt) { return s.activeBendPointId == pt.id; });
    if (it != points.end()) {
        if (w.amp > 0.1f) lines.push_back({QString::asprintf("AMP %.2fx", it->amplitudeScale), withOpacity(BendMath::gold(), w.amp)});
        if (w.spd > 0.1f) lines.push_back({QString::asprintf("SPD %.2fx", it->timeWarpRate), withOpacity(BendMath::green(), w.spd)});
        if (w.drv > 0.1f) lines.push_back({QString::asprintf("DRV %.1fx", it->driveAmount), withOpacity(BendMath::orange(), w.drv)});
        if (w.spect > 0.1f)
            lines.push_back({QString::asprintf("FLT %.0f%%", it->spectralAlpha * 100), withOpacity(BendMath::blue(), w.spect)});
    }
    const QFont f = ZelvarFonts::themed(8, QFont::Medium);
    const QFontMetricsF fm(f);
    double textW = 0;
    for (const auto& l : lines) textW = std::max(textW, fm.horizontalAdvance(l.text));
    const double textH = lines.empty() ? 0 : lines.size() * fm.height() + (lines.size() - 1);
    const double contentW = 36 + (lines.empty() ? 0 : 10 + textW), contentH = std::max(36.0, textH);
    const QRectF box(width() / 2.0 - (contentW + 24) / 2, 8, contentW + 24, contentH + 16);
    roundedBox(p, box, 6, withOpacity(Qt::black, 0.75), withOpacity(blend, 0.4));
    // The compass.
    const QRectF compass(box.left() + 12, box.center().y() - 18, 36, 36);
    const QPointF cc = compass.center();
    const double r = 18 - 4;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(Qt::white, 0.2), 1));
    p.drawEllipse(cc, r, r);
    p.setPen(Qt::NoPen);
    const std::pair<double, QColor> dots[] = {{0, BendMath::green()}, {-M_PI / 2, BendMath::gold()}, {M_PI, BendMath::blue()},
                                              {M_PI / 2, BendMath::orange()}};
    for (const auto& [phi, colour] : dots) {
        p.setBrush(colour);
        p.drawEllipse(QPointF(cc.x() + r * std::cos(phi), cc.y() + r * std::sin(phi)), 2.5, 2.5);
    }
    const QPointF tip(cc.x() + r * std::cos(s.bendAngle) * s.bendMagnitude, cc.y() - r * std::sin(s.bendAngle) * s.bendMagnitude);
    p.setPen(QPen(blend, 2));
    p.drawLine(cc, tip);
    p.setPen(Qt::NoPen);
    p.setBrush(blend);
    p.drawEllipse(tip, 3, 3);
    p.setFont(f);
    double y = box.center().y() - textH / 2;
    for (const auto& l : lines) {
        p.setPen(l.colour);
        p.drawText(QRectF(compass.right() + 10, y, textW + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, l.text);
        y += fm.height() + 1;
    }
}

void WaveformArea::paintStats(QPainter& p)
{
    const auto stats = WaveGeometry::waveStats(editor_.snapshot().modeData);
    if (!stats) return;
    const QStringList texts{QStringLiteral("Peak ") + WaveGeometry::levelText(stats->peakDb),
                            QStringLiteral("RMS ") + WaveGeometry::levelText(stats->rmsDb),
                            QString::asprintf("Crest %.1f dB", stats->crest)};
    const QFont f = ZelvarFonts::themed(8);
    const QFontMetricsF fm(f);
    double w = 16;
    for (const QString& t : texts) w += fm.horizontalAdvance(t);
    const QRectF box(width() - 6 - (w + 12), 4, w + 12, fm.height() + 4);
    roundedBox(p, box, 3, withOpacity(ZelvarColors::bgInset(), 0.7), withOpacity(ZelvarColors::waveformColor(), 0.06));
    p.setFont(f);
    p.setPen(withOpacity(ZelvarColors::waveformColor(), 0.3));
    double x = box.left() + 6;
    for (const QString& t : texts) {
        const double tw = fm.horizontalAdvance(t);
        p.drawText(QRectF(x, box.top() + 2, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
        x += tw + 8;
    }
}

void WaveformArea::paintPlayhead(QPainter& p)
{
    const auto x = playheadX();
    shownPlayheadX_ = x;
    if (!x) return;
    const double H = height();
    p.fillRect(QRectF(*x - 2.25, 0, 4.5, H), withOpacity(Qt::white, 0.12));
    p.fillRect(QRectF(*x - 0.75, 0, 1.5, H), Qt::white);
    QPainterPath head;
    head.moveTo(*x - 5, 0);
    head.lineTo(*x + 5, 0);
    head.lineTo(*x, 7);
    head.closeSubpath();
    p.fillPath(head.translated(0, 0.5), withOpacity(Qt::white, 0.3));
    p.fillPath(head, Qt::white);
}

// ---- input ---------------------------------------------------------------------------------

void WaveformArea::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (sceneMode()) {
        scene_->press(e->position());
        editor_.refresh();
        return;
    }
    press_ = e->position();
    editor_.gesture().dragChanged(*press_, *press_, e->modifiers().testFlag(Qt::AltModifier), editor_.now());
    editor_.refresh();
}

void WaveformArea::mouseMoveEvent(QMouseEvent* e)
{
    if (sceneMode()) {
        if (e->buttons().testFlag(Qt::LeftButton)) scene_->move(e->position(), size());
        else editor_.gesture().hover(std::nullopt); // the flat read-outs mean nothing over the tube
        editor_.refresh();
        return;
    }
    if (press_ && e->buttons().testFlag(Qt::LeftButton)) {
        editor_.gesture().dragChanged(*press_, e->position(), e->modifiers().testFlag(Qt::AltModifier), editor_.now());
    } else {
        editor_.gesture().hover(e->position());
    }
    editor_.refresh();
}

void WaveformArea::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && sceneMode()) {
        scene_->release();
        editor_.refresh();
        return;
    }
    if (e->button() != Qt::LeftButton || !press_) return;
    const QPointF press = *press_;
    press_.reset();
    editor_.gesture().dragEnded(press, e->position(), editor_.now());
    editor_.refresh();
}

void WaveformArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is a press like any other; the click rules tell it.
    mousePressEvent(e);
}

void WaveformArea::leaveEvent(QEvent*)
{
    editor_.gesture().hover(std::nullopt);
    editor_.refresh();
}

double WaveformArea::anchorOf(QPointF pt) const { return width() > 0 ? pt.x() / width() : 0; }

void WaveformArea::wheelEvent(QWheelEvent* e)
{
    EngineState& engine = editor_.engineState();
    e->accept();
    if (engine.overlayCoversWaveform) return;
    const QPoint pixels = e->pixelDelta(), angle = e->angleDelta();
    const Qt::KeyboardModifiers m = e->modifiers();
    // Points of travel: a trackpad's pixels, or a wheel notch as 50 points.
    const auto travel = [&](int px, int ang) { return px != 0 ? double(px) : ang / 120.0 * 50; };
    const double dx = travel(pixels.x(), angle.x()), dy = travel(pixels.y(), angle.y());
    const double dominant = std::fabs(dx) >= std::fabs(dy) ? dx : dy;
    if (sceneMode() && !m.testFlag(Qt::AltModifier) && !m.testFlag(Qt::ControlModifier)) {
        // The wheel moves the camera nearer or further; 50 points of travel is one notch.
        scene_->wheel(dy / 50);
    } else if (m.testFlag(Qt::AltModifier) && m.testFlag(Qt::ShiftModifier)) {
        ScrollZoom::rotate(engine, (angle.y() != 0 ? angle.y() : angle.x()) / 8.0);
    } else if (m.testFlag(Qt::AltModifier)) {
        // Some platforms turn an Alt wheel sideways; either axis counts.
        ScrollZoom::verticalGainStep(engine, (dy != 0 ? dy : dx) > 0);
    } else if (m.testFlag(Qt::ControlModifier)) {
        ScrollZoom::magnify(engine, dominant / 500.0, anchorOf(e->position()));
    } else {
        ScrollZoom::scroll(engine, dominant);
    }
}

bool WaveformArea::event(QEvent* ev)
{
    if (ev->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(ev);
        EngineState& engine = editor_.engineState();
        switch (g->gestureType()) {
        case Qt::ZoomNativeGesture:
            if (!engine.overlayCoversWaveform) ScrollZoom::magnify(engine, g->value(), anchorOf(g->position()));
            return true;
        case Qt::SmartZoomNativeGesture: ScrollZoom::smartMagnify(engine); return true;
        case Qt::RotateNativeGesture: ScrollZoom::rotate(engine, g->value()); return true;
        default: break;
        }
    }
    return QWidget::event(ev);
}

void WaveformArea::contextMenuEvent(QContextMenuEvent* e)
{
    EngineState& engine = editor_.engineState();
    const auto found = ScrollZoom::menuPoint(engine, e->pos().x(), width());
    const QUuid id = found ? engine.vuzuVedaPoints.get()[std::size_t(*found)].id : QUuid();
    QMenu menu(this);
    QAction* del = nullptr;
    if (found) {
        del = menu.addAction(QStringLiteral("Delete Point"));
        menu.addSeparator();
    }
    QAction* clear = menu.addAction(QStringLiteral("Clear All Bends"));
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == clear) {
        engine.clearAllBends();
    } else if (chosen && chosen == del) {
        // The point is found again by id: the list may have changed while the menu was open.
        const auto& points = engine.vuzuVedaPoints.get();
        const auto it = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.id == id; });
        if (it != points.end()) editor_.gesture().deleteBendPoint(int(it - points.begin()));
    }
    editor_.refresh();
}

} // namespace zv
