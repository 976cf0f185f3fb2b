#include "views/meters/WaterfallView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ai/PackedRealFFT.h"
#include "state/EngineState.h"
#include "views/controls/SegmentButton.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplayPainting.h"
#include "views/meters/DisplaySource.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPadH = 14;

QColor cellColour(WaterfallColorMap map, float normalised)
{
    const Rgb8 c = waterfall::color(map, std::clamp(normalised, 0.0f, 1.0f));
    return QColor(c.r, c.g, c.b);
}

// A line of text in a theme colour read at paint time.
class ThemedText : public QWidget {
public:
    ThemedText(const QString& text, QFont font, ColorRef colour, QWidget* parent,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
        : QWidget(parent), text_(text), font_(std::move(font)), colour_(colour), align_(align)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setText(const QString& t)
    {
        if (t == text_) return;
        text_ = t;
        updateGeometry();
        update();
    }
    void setFixedTextWidth(int w) { fixedWidth_ = w; }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font_);
        return QSize(fixedWidth_ > 0 ? fixedWidth_ : int(std::ceil(fm.horizontalAdvance(text_))) + 1,
                     int(std::ceil(fm.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font_);
        p.setPen(colour_.resolve());
        p.drawText(rect(), int(align_), text_);
    }

private:
    QString text_;
    QFont font_;
    ColorRef colour_;
    Qt::Alignment align_;
    int fixedWidth_ = 0;
};

QWidget* caption(const QString& text, QWidget* parent)
{
    return new ThemedText(text, ZelvarFonts::themed(8, QFont::Bold, 1), &ThemePalette::textDisabled, parent);
}

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZelvarColors::metalDark()); }
};

class PanelBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZelvarColors::bgPanel()); }
};

// The 3D and freeze toggles: symbol and text in the active colour while on, a faint fill and
// the chrome border.
class ToggleChip : public QAbstractButton {
public:
    ToggleChip(QString symbolOff, QString symbolOn, QString textOff, QString textOn, ThemeColor active, ThemeColor idle,
               QWidget* parent)
        : QAbstractButton(parent), symbolOff_(std::move(symbolOff)), symbolOn_(std::move(symbolOn)),
          textOff_(std::move(textOff)), textOn_(std::move(textOn)), active_(active), idle_(idle)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString label() const { return isChecked() ? textOn_ : textOff_; }
    QString symbol() const { return isChecked() ? symbolOn_ : symbolOff_; }
    QSize sizeHint() const override
    {
        const QFont f = ZelvarFonts::themed(8, QFont::Bold);
        const QFontMetricsF fm(f);
        const qreal textW = std::max(fm.horizontalAdvance(textOff_), fm.horizontalAdvance(textOn_));
        return QSizeF(6 + SymbolImage::sideFor(9) + 3 + textW + 6 + 1, std::max(fm.height(), SymbolImage::sideFor(9)) + 6)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = isChecked();
        const QColor activeColour = ZelvarColors::of(active_);
        const QColor fg = on ? activeColour : ZelvarColors::of(idle_);
        QPainterPath face;
        face.addRoundedRect(r, 3, 3);
        p.fillPath(face, on ? withOpacity(activeColour, 0.1) : ZelvarColors::bgInset());
        const qreal side = SymbolImage::sideFor(9);
        SymbolImage::paint(p, QRectF(6, (height() - side) / 2, side, side), symbol(), fg);
        p.setFont(ZelvarFonts::themed(8, QFont::Bold));
        p.setPen(fg);
        p.drawText(QRectF(6 + side + 3, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label());
        ZelvarEffects::chromeStroke(p, r, on ? withOpacity(activeColour, 0.3) : ZelvarColors::metalDark(),
                                    ZelvarColors::metalMid(), 3, 1);
    }

private:
    QString symbolOff_, symbolOn_, textOff_, textOn_;
    ThemeColor active_, idle_;
};

class ResetZoomButton : public QAbstractButton {
public:
    explicit ResetZoomButton(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("RESET ZOOM"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(ZelvarFonts::themed(7, QFont::Bold));
        return QSizeF(fm.horizontalAdvance(text()) + 10 + 1, fm.height() + 4).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), 2, 2);
        p.fillPath(face, ZelvarColors::bgInset());
        p.setFont(ZelvarFonts::themed(7, QFont::Bold));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

class Header : public QWidget {
public:
    Header(const WaterfallSpectrumView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setFixedHeight(int(std::ceil(20 + QFontMetricsF(ZelvarFonts::themed(11, QFont::Bold)).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        ZelvarEffects::panelHeaderBackground(p, r);
        const QRectF row = r.adjusted(kPadH, 10, -kPadH, -10);
        const qreal side = SymbolImage::sideFor(12);
        SymbolImage::paint(p, QRectF(row.left(), row.center().y() - side / 2, side, side), QStringLiteral("water.waves"),
                           ZelvarColors::accentPrimary());
        displaypaint::textAt(p, row.left() + side + 8, row, QStringLiteral("WATERFALL SPECTRUM"),
                             ZelvarFonts::themed(11, QFont::Bold, 2), ZelvarColors::accentPrimary());
        if (view_.isFrozen()) {
            const QFont f = ZelvarFonts::themed(8, QFont::Bold, 0.5);
            const qreal w = displaypaint::textWidth(QStringLiteral("FROZEN"), f) + 1;
            const qreal x = row.right() - w;
            p.setPen(Qt::NoPen);
            p.setBrush(ZelvarColors::recordRed());
            p.drawEllipse(QRectF(x - 3 - 5, row.center().y() - 2.5, 5, 5));
            displaypaint::textAt(p, x, row, QStringLiteral("FROZEN"), f, ZelvarColors::recordRed());
        }
        ZelvarEffects::panelHeaderOverlay(p, r);
    }

private:
    const WaterfallSpectrumView& view_;
};

// The picture: heat map or 3D stack, the crosshair, zoom and pan.
class Display : public QWidget {
public:
    explicit Display(WaterfallSpectrumView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setMouseTracking(true);
        setMinimumHeight(300);
        setMaximumHeight(500);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_AcceptTouchEvents);
    }
    QSize sizeHint() const override { return QSize(400, 360); }
    QRectF area() const { return QRectF(rect()).adjusted(kPadH, 6, -kPadH, -6); }
    void invalidate()
    {
        heatmapValid_ = false;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF a = area();
        QPainterPath frame;
        frame.addRoundedRect(a, 5, 5);
        p.fillPath(frame, ZelvarColors::bgInset());
        p.save();
        p.setClipPath(frame);
        p.translate(a.topLeft());
        if (view_.is3DMode()) paint3D(p, a.width(), a.height());
        else paintHeatmap(p, a.width(), a.height());
        if (const auto& c = view_.cursorPosition()) {
            p.setPen(QPen(withOpacity(Qt::white, 0.4), 0.5));
            p.drawLine(QPointF(c->x(), 0), QPointF(c->x(), a.height()));
            p.drawLine(QPointF(0, c->y()), QPointF(a.width(), c->y()));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(*c, 2, 2);
        }
        p.restore();
        ZelvarEffects::slotInset(p, a, 5);
        ZelvarEffects::chromeStroke(p, a, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 5, 1);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QRectF a = area();
        const QPointF local = e->position() - a.topLeft();
        if ((e->buttons() & Qt::LeftButton) && dragging_) {
            const qreal tx = e->position().x() - dragStart_.x();
            if (std::abs(tx) >= 10 || panMoved_) {
                panMoved_ = true;
                const double maxPan = 1.0 - 1.0 / view_.freqZoom();
                view_.setFreqPanOffset(std::max(0.0, std::min(maxPan, panAtStart_ - 0.1 * tx / a.width())));
            }
        }
        if (a.contains(e->position())) view_.updateCursor(local, a.size());
        else view_.clearCursor();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        dragging_ = true;
        panMoved_ = false;
        dragStart_ = e->position();
        panAtStart_ = view_.freqPanOffset();
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
    void leaveEvent(QEvent*) override { view_.clearCursor(); }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!(e->modifiers() & Qt::ControlModifier)) {
            e->ignore(); // plain wheel scrolls the panel
            return;
        }
        const double steps = e->angleDelta().y() / 120.0;
        view_.setFreqZoom(std::max(1.0, std::min(16.0, view_.freqZoom() * std::pow(1.1, steps))));
        e->accept();
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::NativeGesture) {
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::BeginNativeGesture) {
                zoomAtStart_ = view_.freqZoom();
                pinch_ = 1;
            } else if (g->gestureType() == Qt::ZoomNativeGesture) {
                pinch_ *= 1.0 + g->value();
                view_.setFreqZoom(std::max(1.0, std::min(16.0, zoomAtStart_ * pinch_)));
            }
            return true;
        }
        return QWidget::event(e);
    }

private:
    void paintHeatmap(QPainter& p, qreal w, qreal h)
    {
        const auto& rows = view_.currentRows();
        if (rows.empty()) return; // the inset background shows
        const int bins = int(rows.front().magnitudes.size());
        const WaterfallSpectrumView::Band band = view_.visibleBand(bins);
        if (band.count < 1) return;
        if (!heatmapValid_) {
            // One pixel per cell, drawn scaled: the same cells as filling each one.
            heatmap_ = QImage(band.count, int(rows.size()), QImage::Format_RGB32);
            for (size_t r = 0; r < rows.size(); ++r) {
                auto* line = reinterpret_cast<QRgb*>(heatmap_.scanLine(int(r)));
                const auto& m = rows[r].magnitudes;
                for (int i = band.start; i < band.end; ++i) {
                    const float v = size_t(i) < m.size() ? m[size_t(i)] : waterfall::kNoEnergyDb;
                    line[i - band.start] = cellColour(view_.colorMap(), view_.normalizeDb(v)).rgb();
                }
            }
            heatmapValid_ = true;
        }
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRectF(0, 0, w, h), heatmap_);
        p.restore();
    }

    void paint3D(QPainter& p, qreal w, qreal h)
    {
        const auto& rows = view_.currentRows();
        const int n = int(rows.size());
        if (n == 0) return;
        const double theta = view_.perspectiveAngle() * M_PI / 180.0;
        const double s = std::sin(theta), c = std::cos(theta);
        const double cx = 0.5 * w, y0 = 0.9 * h, ph = 0.25 * h, d = std::max(1, n - 1);
        for (int r = n - 1; r >= 0; --r) {
            const auto& m = rows[size_t(r)].magnitudes;
            const WaterfallSpectrumView::Band band = view_.visibleBand(int(m.size()));
            if (band.count < 1) continue;
            const double e = r / d, k = 1 - 0.5 * e * s, yb = y0 - 0.5 * h * e * c;
            const auto xAt = [&](double j) { return cx + k * ((j / band.count - 0.5) * w * 0.8); };
            QPainterPath outline, fill;
            for (int i = band.start; i < band.end; ++i) {
                const QPointF pt(xAt(i - band.start), yb - ph * view_.normalizeDb(m[size_t(i)]) * k);
                if (i == band.start) {
                    outline.moveTo(pt);
                    fill.moveTo(pt.x(), yb);
                }
                if (i != band.start) outline.lineTo(pt);
                fill.lineTo(pt);
            }
            fill.lineTo(xAt(band.count - 1), yb);
            fill.lineTo(xAt(0), yb);
            fill.closeSubpath();
            const float mean = m.empty() ? waterfall::kNoEnergyDb
                                         : std::accumulate(m.begin(), m.end(), 0.0f) / float(m.size());
            p.fillPath(fill, withOpacity(cellColour(view_.colorMap(), view_.normalizeDb(mean)), 0.4 + 0.4 * (1 - e)));
            p.strokePath(outline, QPen(withOpacity(Qt::white, 0.3 + 0.4 * (1 - e)), 0.8));
        }
    }

    WaterfallSpectrumView& view_;
    QImage heatmap_;
    bool heatmapValid_ = false;
    bool dragging_ = false, panMoved_ = false;
    QPointF dragStart_;
    double panAtStart_ = 0, zoomAtStart_ = 1, pinch_ = 1;
};

class FrequencyAxis : public QWidget {
public:
    explicit FrequencyAxis(const WaterfallSpectrumView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setFixedHeight(int(std::ceil(8 + QFontMetricsF(ZelvarFonts::themed(7)).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const float logTicks[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
        static const float linearTicks[] = {0, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000};
        const bool log = view_.freqScale() == WaterfallFreqScale::log;
        const float* ticks = log ? logTicks : linearTicks;
        const int count = log ? 10 : 11;
        QPainter p(this);
        p.setFont(ZelvarFonts::themed(7));
        p.setPen(ZelvarColors::textDisabled());
        const QRectF r = QRectF(rect()).adjusted(kPadH, 4, -kPadH, -4);
        const qreal each = r.width() / count;
        for (int i = 0; i < count; ++i)
            p.drawText(QRectF(r.left() + each * i, r.top(), each, r.height()), Qt::AlignCenter,
                       WaterfallSpectrumView::formatFreq(ticks[i]));
    }

private:
    const WaterfallSpectrumView& view_;
};

class CursorReadout : public QWidget {
public:
    explicit CursorReadout(const WaterfallSpectrumView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        const qreal h = QFontMetricsF(ZelvarFonts::themed(7, QFont::Bold)).height() + 2 +
                        QFontMetricsF(ZelvarFonts::themed(11, QFont::DemiBold)).height();
        setFixedHeight(int(std::ceil(16 + h)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), withOpacity(ZelvarColors::bgInset(), 0.5));
        const std::pair<QString, QString> items[] = {
            {QStringLiteral("FREQ"), WaterfallSpectrumView::formatFreq(view_.cursorFrequency())},
            {QStringLiteral("TIME"), QString::asprintf("%.1f ms", double(view_.cursorTimeMs()))},
            {QStringLiteral("AMP"), QString::asprintf("%.1f dB", double(view_.cursorAmplitudeDb()))},
        };
        const QFont lf = ZelvarFonts::themed(7, QFont::Bold, 1), vf = ZelvarFonts::themed(11, QFont::DemiBold);
        const qreal lh = QFontMetricsF(lf).height(), vh = QFontMetricsF(vf).height();
        qreal x = kPadH;
        for (const auto& [label, value] : items) {
            const qreal w = std::max(displaypaint::textWidth(label, lf), displaypaint::textWidth(value, vf)) + 1;
            displaypaint::textAt(p, x, QRectF(x, 8, w, lh), label, lf, ZelvarColors::textDisabled());
            displaypaint::textAt(p, x, QRectF(x, 8 + lh + 2, w, vh), value, vf, ZelvarColors::accentPrimary());
            x += w + 16;
        }
    }

private:
    const WaterfallSpectrumView& view_;
};

class StatusBar : public QWidget {
public:
    explicit StatusBar(const WaterfallSpectrumView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setFixedHeight(int(std::ceil(16 + QFontMetricsF(ZelvarFonts::themed(9)).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ZelvarColors::bgInset());
        const QRectF row = QRectF(rect()).adjusted(kPadH, 8, -kPadH, -8);
        const QColor dot = view_.isAnalyzing()                           ? ZelvarColors::accentPrimary()
                           : (view_.hasAnalyzed() || view_.isLiveMode()) ? ZelvarColors::meterGreen()
                                                                          : ZelvarColors::metalDark();
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QRectF(row.left(), row.center().y() - 3, 6, 6));
        const QFont cf = ZelvarFonts::themed(8);
        const QString counts = QString::asprintf("%lld rows / %lld bins", (long long)view_.currentRows().size(),
                                                 (long long)waterfall::kDisplayBins);
        const qreal cw = displaypaint::textWidth(counts, cf) + 1;
        displaypaint::textAt(p, row.right() - cw, row, counts, cf, ZelvarColors::textDisabled());
        p.setFont(ZelvarFonts::themed(9));
        p.setPen(ZelvarColors::textDisabled());
        const QRectF text(row.left() + 12, row.top(), row.width() - 12 - cw - 6, row.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(view_.statusText(), Qt::ElideRight, text.width()));
    }

private:
    const WaterfallSpectrumView& view_;
};

QSlider* makeSlider(int lo, int hi, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(lo, hi);
    s->setFocusPolicy(Qt::NoFocus);
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return s;
}

ThemedText* valueText(int width, QWidget* parent)
{
    auto* t = new ThemedText(QString(), ZelvarFonts::themed(9, QFont::DemiBold), &ThemePalette::textSecondary, parent,
                             Qt::AlignRight | Qt::AlignVCenter);
    t->setFixedTextWidth(width);
    return t;
}

} // namespace

WaterfallSpectrumView::WaterfallSpectrumView(EngineState& state, QWidget* parent)
    : StateView<WaterfallSnapshot>(state, parent), analysis_(new AnalysisRun(this)), liveTimer_(new QTimer(this))
{
    liveTimer_->setTimerType(Qt::PreciseTimer);
    connect(liveTimer_, &QTimer::timeout, this, &WaterfallSpectrumView::liveTick);
    connect(analysis_, &AnalysisRun::finished, this, &WaterfallSpectrumView::refresh);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    header_ = new Header(*this, this);
    outer->addWidget(header_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll_);
    auto* content = new PanelBackground(scroll_);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // Control bar.
    auto* controls = new QWidget(content);
    auto* rowsBox = new QVBoxLayout(controls);
    rowsBox->setContentsMargins(int(kPadH), 8, int(kPadH), 8);
    rowsBox->setSpacing(8);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(10);
    row2->setSpacing(10);
    rowsBox->addLayout(row1);
    rowsBox->addLayout(row2);
    const auto group = [](QHBoxLayout* row, QWidget* captionWidget) {
        auto* g = new QHBoxLayout;
        g->setSpacing(4);
        g->addWidget(captionWidget);
        row->addLayout(g);
        return g;
    };
    QHBoxLayout* mapGroup = group(row1, caption(QStringLiteral("MAP"), controls));
    mapPicker_ = new QComboBox(controls);
    for (WaterfallColorMap m : waterfall::kColorMaps) mapPicker_->addItem(waterfall::rawValue(m), int(m));
    mapPicker_->setFixedWidth(90);
    mapPicker_->setFont(ZelvarFonts::themed(9));
    mapPicker_->setFocusPolicy(Qt::NoFocus);
    connect(mapPicker_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setColorMap(waterfall::kColorMaps[size_t(index)]); });
    mapGroup->addWidget(mapPicker_);

    SegmentButton::Look large;
    large.boldAlways = false;
    large.selectedFill = 0.1;
    large.cornerRadius = 3;
    large.padding = QMarginsF(6, 3, 6, 3);
    large.dimWhenIdle = true;
    SegmentButton::Look small = large;
    small.cornerRadius = 2;
    small.padding = QMarginsF(5, 2, 5, 2);
    QHBoxLayout* freqGroup = group(row1, caption(QStringLiteral("FREQ"), controls));
    for (WaterfallFreqScale s : waterfall::kFreqScales) {
        auto* b = new SegmentButton(waterfall::label(s), large, controls);
        connect(b, &QAbstractButton::clicked, this, [this, s] { setFreqScale(s); });
        freqGroup->addWidget(b);
        scaleButtons_.push_back(b);
    }
    row1->addStretch(1);
    threeD_ = new ToggleChip(QStringLiteral("cube"), QStringLiteral("cube.fill"), QStringLiteral("3D"),
                             QStringLiteral("3D"), &ThemePalette::accentPrimary, &ThemePalette::textDisabled, controls);
    connect(threeD_, &QAbstractButton::clicked, this, [this] { set3DMode(!is3DMode_); });
    row1->addWidget(threeD_);
    freeze_ = new ToggleChip(QStringLiteral("pause.circle"), QStringLiteral("pause.circle.fill"),
                             QStringLiteral("FREEZE"), QStringLiteral("THAW"), &ThemePalette::recordRed,
                             &ThemePalette::textSecondary, controls);
    connect(freeze_, &QAbstractButton::clicked, this, [this] { setFrozen(!isFrozen_); });
    row1->addWidget(freeze_);

    QHBoxLayout* fftGroup = group(row2, caption(QStringLiteral("FFT"), controls));
    for (WaterfallFFTSize s : waterfall::kFFTSizes) {
        auto* b = new SegmentButton(QString::number(int(s)), small, controls);
        connect(b, &QAbstractButton::clicked, this, [this, s] { setFFTSize(s); });
        fftGroup->addWidget(b);
        fftButtons_.push_back(b);
    }
    QHBoxLayout* hopGroup = group(row2, caption(QStringLiteral("HOP"), controls));
    for (WaterfallHopSize s : waterfall::kHopSizes) {
        auto* b = new SegmentButton(QString::number(int(s)), small, controls);
        connect(b, &QAbstractButton::clicked, this, [this, s] { setHopSize(s); });
        hopGroup->addWidget(b);
        hopButtons_.push_back(b);
    }
    row2->addStretch(1);
    resetZoom_ = new ResetZoomButton(controls);
    connect(resetZoom_, &QAbstractButton::clicked, this, &WaterfallSpectrumView::resetZoom);
    row2->addWidget(resetZoom_);
    body->addWidget(controls);
    body->addWidget(new Divider(content));

    display_ = new Display(*this, content);
    body->addWidget(display_);
    body->addWidget(new Divider(content));
    axis_ = new FrequencyAxis(*this, content);
    body->addWidget(axis_);
    body->addWidget(new Divider(content));

    // Dynamic range.
    auto* range = new QWidget(content);
    auto* rangeBox = new QVBoxLayout(range);
    rangeBox->setContentsMargins(int(kPadH), 8, int(kPadH), 8);
    rangeBox->setSpacing(6);
    rangeBox->addWidget(new ThemedText(QStringLiteral("DYNAMIC RANGE"), ZelvarFonts::themed(9, QFont::Bold, 1.5),
                                       &ThemePalette::textDisabled, range),
                        0, Qt::AlignHCenter);
    auto* sliders = new QHBoxLayout;
    sliders->setSpacing(12);
    const auto column = [&](const QString& name, QSlider* slider, ThemedText* value) {
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(new ThemedText(name, ZelvarFonts::themed(7, QFont::Bold, 1), &ThemePalette::textDisabled, range));
        auto* r = new QHBoxLayout;
        r->setSpacing(4);
        r->addWidget(slider, 1);
        r->addWidget(value);
        col->addLayout(r);
        sliders->addLayout(col, 1);
    };
    // Slider positions are steps: the floor in 5 dB, the ceiling in 1 dB, the angle in 5°.
    floorSlider_ = makeSlider(-24, -6, range);
    ceilingSlider_ = makeSlider(-30, 0, range);
    auto* floorText = valueText(45, range);
    auto* ceilingText = valueText(45, range);
    floorText_ = floorText;
    ceilingText_ = ceilingText;
    column(QStringLiteral("FLOOR"), floorSlider_, floorText);
    column(QStringLiteral("CEILING"), ceilingSlider_, ceilingText);
    rangeBox->addLayout(sliders);
    angleRow_ = new QWidget(range);
    auto* angleBox = new QHBoxLayout(angleRow_);
    angleBox->setContentsMargins(0, 0, 0, 0);
    angleBox->setSpacing(4);
    angleBox->addWidget(new ThemedText(QStringLiteral("ANGLE"), ZelvarFonts::themed(7, QFont::Bold, 1),
                                       &ThemePalette::textDisabled, angleRow_));
    angleSlider_ = makeSlider(2, 12, angleRow_);
    auto* angleText = valueText(25, angleRow_);
    angleText_ = angleText;
    angleBox->addWidget(angleSlider_, 1);
    angleBox->addWidget(angleText);
    rangeBox->addWidget(angleRow_);
    connect(floorSlider_, &QSlider::valueChanged, this, [this](int v) { setDbFloor(float(v * 5)); });
    connect(ceilingSlider_, &QSlider::valueChanged, this, [this](int v) { setDbCeiling(float(v)); });
    connect(angleSlider_, &QSlider::valueChanged, this, [this](int v) { setPerspectiveAngle(double(v * 5)); });
    body->addWidget(range);

    cursorDivider_ = new Divider(content);
    body->addWidget(cursorDivider_);
    cursorReadout_ = new CursorReadout(*this, content);
    body->addWidget(cursorReadout_);
    body->addWidget(new Divider(content));
    status_ = new StatusBar(*this, content);
    body->addWidget(status_);
    body->addStretch(1);
    body->addSpacing(20);
    scroll_->setWidget(content);
    refresh();
}

WaterfallSpectrumView::~WaterfallSpectrumView()
{
    stopLiveTimer();
    destroyFFT();
    if (holdsOutput_) state_.releaseRecentOutput();
}

SegmentButton* WaterfallSpectrumView::freqScaleButton(WaterfallFreqScale s) const
{
    return scaleButtons_[s == WaterfallFreqScale::linear ? 0 : 1];
}
SegmentButton* WaterfallSpectrumView::fftSizeButton(WaterfallFFTSize s) const
{
    return fftButtons_[s == WaterfallFFTSize::s2048 ? 0 : 1];
}
SegmentButton* WaterfallSpectrumView::hopSizeButton(WaterfallHopSize s) const
{
    return hopButtons_[s == WaterfallHopSize::h256 ? 0 : s == WaterfallHopSize::h512 ? 1 : 2];
}

bool WaterfallSpectrumView::isAnalyzing() const { return analysis_->isAnalyzing(); }
bool WaterfallSpectrumView::hasAnalyzed() const { return analysis_->hasAnalyzed(); }

// ---- settings ---------------------------------------------------------------------------------

void WaterfallSpectrumView::setColorMap(WaterfallColorMap m)
{
    colorMap_ = m;
    refresh();
}

void WaterfallSpectrumView::setFreqScale(WaterfallFreqScale s)
{
    // Offline rows keep the scale they were made with; live rows follow from the next tick.
    freqScale_ = s;
    refresh();
}

void WaterfallSpectrumView::setFFTSize(WaterfallFFTSize s)
{
    if (s == fftSize_) return;
    fftSize_ = s;
    destroyFFT();
    setupFFT();
    if (hasAnalyzed()) reanalyze();
    refresh();
}

void WaterfallSpectrumView::setHopSize(WaterfallHopSize s)
{
    if (s == hopSize_) return;
    hopSize_ = s;
    if (hasAnalyzed()) reanalyze();
    refresh();
}

void WaterfallSpectrumView::set3DMode(bool on)
{
    is3DMode_ = on;
    refresh();
}

void WaterfallSpectrumView::setFrozen(bool on)
{
    isFrozen_ = on;
    refresh();
}

void WaterfallSpectrumView::setDbFloor(float v)
{
    dbFloor_ = std::clamp(v, -120.0f, -30.0f);
    refresh();
}

void WaterfallSpectrumView::setDbCeiling(float v)
{
    dbCeiling_ = std::clamp(v, -30.0f, 0.0f);
    refresh();
}

void WaterfallSpectrumView::setPerspectiveAngle(double v)
{
    perspectiveAngle_ = std::clamp(v, 10.0, 60.0);
    refresh();
}

void WaterfallSpectrumView::setFreqZoom(double z)
{
    freqZoom_ = z;
    refresh();
}

void WaterfallSpectrumView::setFreqPanOffset(double p)
{
    freqPanOffset_ = p;
    refresh();
}

void WaterfallSpectrumView::resetZoom()
{
    freqZoom_ = 1;
    freqPanOffset_ = 0;
    refresh();
}

// Brings every control and section in line with the state; the display rebuilds its picture.
void WaterfallSpectrumView::refresh()
{
    mapPicker_->setCurrentIndex(int(std::find(waterfall::kColorMaps.begin(), waterfall::kColorMaps.end(), colorMap_) -
                                    waterfall::kColorMaps.begin()));
    for (WaterfallFreqScale s : waterfall::kFreqScales) freqScaleButton(s)->setChecked(s == freqScale_);
    for (WaterfallFFTSize s : waterfall::kFFTSizes) fftSizeButton(s)->setChecked(s == fftSize_);
    for (WaterfallHopSize s : waterfall::kHopSizes) hopSizeButton(s)->setChecked(s == hopSize_);
    threeD_->setChecked(is3DMode_);
    freeze_->setChecked(isFrozen_);
    resetZoom_->setVisible(freqZoom_ != 1 || freqPanOffset_ != 0);
    const QSignalBlocker b1(floorSlider_), b2(ceilingSlider_), b3(angleSlider_);
    floorSlider_->setValue(int(std::lround(dbFloor_ / 5)));
    ceilingSlider_->setValue(int(std::lround(dbCeiling_)));
    angleSlider_->setValue(int(std::lround(perspectiveAngle_ / 5)));
    static_cast<ThemedText*>(floorText_)->setText(QString::asprintf("%.0f dB", double(dbFloor_)));
    static_cast<ThemedText*>(ceilingText_)->setText(QString::asprintf("%.0f dB", double(dbCeiling_)));
    static_cast<ThemedText*>(angleText_)->setText(QString::asprintf("%.0f", perspectiveAngle_));
    angleRow_->setVisible(is3DMode_);
    cursorDivider_->setVisible(cursorPosition_.has_value());
    cursorReadout_->setVisible(cursorPosition_.has_value());
    header_->update();
    static_cast<Display*>(display_)->invalidate();
    axis_->update();
    cursorReadout_->update();
    status_->update();
}

// ---- state and analysis -----------------------------------------------------------------------

const std::vector<SpectrogramRow>& WaterfallSpectrumView::currentRows() const
{
    if (!liveRows_.empty() && isLiveMode() && !isFrozen_) return liveRows_;
    return spectrogramRows_;
}

bool WaterfallSpectrumView::isLiveMode() const { return displaysource::isLiveMode(state_); }

QString WaterfallSpectrumView::statusText() const
{
    if (isAnalyzing()) return QStringLiteral("Analyzing audio...");
    if (isFrozen_) return QStringLiteral("Frozen - spectrogram paused for analysis");
    if (isLiveMode()) return QStringLiteral("Live - real-time spectrogram from audio output");
    if (!hasAnalyzed()) return QStringLiteral("Load audio or play an instrument to see spectrogram");
    return QStringLiteral("Offline - full file spectrogram (") + QString::number(spectrogramRows_.size()) +
           QStringLiteral(" frames)");
}

WaterfallSnapshot WaterfallSpectrumView::read(const EngineState& s) const
{
    return WaterfallSnapshot{displaysource::isLiveMode(s), s.loadedFileName.get()};
}

void WaterfallSpectrumView::apply(const WaterfallSnapshot& now, const WaterfallSnapshot& was)
{
    if (now.loadedFileName != was.loadedFileName) {
        analysis_->fileChanged();
        analyzeOrStartLive();
    }
    // The picture and the status follow the source at once.
    if (now.live != was.live) refresh();
}

void WaterfallSpectrumView::showEvent(QShowEvent* e)
{
    // Live rows read the newest stretch of the master output while the panel shows.
    if (!holdsOutput_) state_.holdRecentOutput();
    holdsOutput_ = true;
    setupFFT();
    StateView<WaterfallSnapshot>::showEvent(e);
    analyzeOrStartLive();
}

void WaterfallSpectrumView::hideEvent(QHideEvent* e)
{
    stopLiveTimer();
    destroyFFT();
    if (holdsOutput_) state_.releaseRecentOutput();
    holdsOutput_ = false;
    StateView<WaterfallSnapshot>::hideEvent(e);
}

void WaterfallSpectrumView::setupFFT()
{
    const int n = int(fftSize_);
    fft_ = std::make_unique<PackedRealFFT>(n);
    if (!fft_->valid()) fft_.reset();
    hannWindow_ = PackedRealFFT::hannWindow(n);
    frame_.assign(size_t(n), 0.0f);
    scratch_.assign(size_t(n), 0.0f);
    power_.assign(size_t(n / 2), 0.0f);
}

void WaterfallSpectrumView::destroyFFT() { fft_.reset(); }

void WaterfallSpectrumView::stopLiveTimer() { liveTimer_->stop(); }

bool WaterfallSpectrumView::liveTimerRunning() const { return liveTimer_->isActive(); }
int WaterfallSpectrumView::liveTimerIntervalMs() const { return liveTimer_->interval(); }

void WaterfallSpectrumView::startLiveTimer()
{
    stopLiveTimer();
    liveRows_.clear();
    const double seconds = std::max(double(int(hopSize_)) / double(sampleRate_), 0.02);
    liveTimer_->setInterval(int(std::lround(seconds * 1000.0)));
    liveTimer_->start();
}

void WaterfallSpectrumView::analyzeOrStartLive()
{
    if (isLiveMode()) startLiveTimer();
    else analyzeOffline();
}

void WaterfallSpectrumView::liveTick()
{
    if (isFrozen_ || !fft_) return;
    const std::vector<float> scope = displaysource::liveSamples(state_);
    const int n = fft_->size();
    if (!displaysource::newestMonoFrame(scope, n, frame_.data(), true)) return;
    waterfall::powerSpectrum(*fft_, frame_.data(), hannWindow_.data(), scratch_.data(), power_.data());
    liveRows_.push_back({waterfall::mapToDisplayBins(power_.data(), n, float(sampleRate_), float(sampleRate_) / 2,
                                                     freqScale_, waterfall::kDisplayBins)});
    if (liveRows_.size() > size_t(waterfall::kMaxRows))
        liveRows_.erase(liveRows_.begin(), liveRows_.end() - waterfall::kMaxRows);
    static_cast<Display*>(display_)->invalidate();
    status_->update();
}

void WaterfallSpectrumView::analyzeOffline()
{
    if (hasAnalyzed() || isAnalyzing()) return;
    std::vector<float> samples = state_.waveformOverview.get();
    if (samples.empty()) return;
    const int rate = int(std::max<uint32_t>(state_.loadedSampleRate.get(), 44100));
    const int n = int(fftSize_), hop = int(hopSize_);
    const WaterfallFreqScale scale = freqScale_;
    analysis_->start([this, samples = std::move(samples), rate, n, hop,
                      scale](const std::atomic<bool>& cancelled) -> AnalysisRun::Outcome {
        auto rows = waterfall::computeSpectrogram(samples, rate, n, hop, scale, waterfall::kMaxRows,
                                                  waterfall::kDisplayBins, &cancelled);
        return std::function<void()>([this, rows = std::move(rows), rate]() mutable {
            spectrogramRows_ = std::move(rows);
            sampleRate_ = rate;
        });
    });
    refresh();
}

void WaterfallSpectrumView::reanalyze()
{
    analysis_->fileChanged();
    spectrogramRows_.clear();
    analyzeOffline();
}

// ---- display ----------------------------------------------------------------------------------

WaterfallSpectrumView::Band WaterfallSpectrumView::visibleBand(int bins) const
{
    Band b;
    b.start = int(freqPanOffset_ * bins);
    b.visible = std::max(1, int(bins / freqZoom_));
    b.end = std::min(b.start + b.visible, bins);
    b.count = b.end - b.start;
    return b;
}

void WaterfallSpectrumView::updateCursor(const QPointF& at, const QSizeF& size)
{
    const bool appeared = !cursorPosition_;
    cursorPosition_ = at;
    const auto& rows = currentRows();
    const int n = int(rows.size());
    if (n > 0 && size.width() > 0 && size.height() > 0) {
        const int r = std::clamp(int(at.y() / size.height() * n), 0, n - 1);
        cursorTimeMs_ = float(r * int(hopSize_)) / float(sampleRate_) * 1000.0f;
        const auto& m = rows[size_t(r)].magnitudes;
        const int bins = int(m.size());
        if (bins > 0) {
            const Band band = visibleBand(bins);
            const int bin = std::clamp(band.start + int(float(at.x() / size.width()) * float(band.visible)), 0, bins - 1);
            const float u = float(bin) / float(bins), nyquist = float(sampleRate_) / 2;
            cursorFrequency_ = freqScale_ == WaterfallFreqScale::log
                                   ? std::exp2(u * (std::log2(std::min(nyquist, 20000.0f)) - 4.321928f) + 4.321928f)
                                   : u * nyquist;
            cursorAmplitudeDb_ = m[size_t(bin)];
        }
    }
    if (appeared) refresh();
    display_->update();
    cursorReadout_->update();
}

void WaterfallSpectrumView::clearCursor()
{
    if (!cursorPosition_) return;
    cursorPosition_.reset();
    refresh();
}

QString WaterfallSpectrumView::formatFreq(float hz)
{
    if (hz >= 1000) return QString::asprintf("%.1fk", double(hz) / 1000.0);
    return QString::asprintf("%.0f Hz", double(hz));
}

} // namespace zv
