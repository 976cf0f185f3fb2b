#include "views/meters/VectorscopeView.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplayPainting.h"
#include "views/meters/DisplaySource.h"
#include "ai/ProjectAudioFile.h"
#include "views/meters/StereoField.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kHeaderPadH = 10, kHeaderPadV = 6;
const QColor kScopeBackground = QColor::fromRgbF(0.024f, 0.024f, 0.047f);
const QColor kDotColour = QColor::fromRgbF(0.18f, 0.8f, 0.44f);
constexpr float kDecay = 0.94f;

QFont buttonFont() { return ZelvarFonts::themed(9, QFont::Bold); }

class ModeButton : public QAbstractButton {
public:
    ModeButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(buttonFont());
        return QSizeF(fm.horizontalAdvance(text()) + 16, fm.height() + 6).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        const bool on = isChecked();
        QPainterPath face;
        face.addRoundedRect(r, 3, 3);
        p.fillPath(face, on ? withOpacity(ZelvarColors::accentPrimary(), 0.12) : ZelvarColors::bgElevated());
        p.setPen(QPen(on ? withOpacity(ZelvarColors::accentPrimary(), 0.3) : ZelvarColors::metalDark(), 0.5));
        p.drawPath(face);
        p.setFont(buttonFont());
        p.setPen(on ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QColor correlationColour(float c)
{
    if (c > 0.5f) return ZelvarColors::playGreen();
    if (c > 0.0f) return ZelvarColors::meterYellow();
    if (c > -0.5f) return ZelvarColors::meterOrange();
    return ZelvarColors::meterRed();
}

QColor stereoWidthColour(float w)
{
    if (w > 0.7f) return ZelvarColors::accentPrimary();
    if (w > 0.3f) return ZelvarColors::meterYellow();
    return ZelvarColors::textDisabled();
}

qreal headerHeight() { return 2 * kHeaderPadV + QFontMetricsF(buttonFont()).height() + 6; }

} // namespace

VectorscopeView::VectorscopeView(EngineState& state, QWidget* parent)
    : StateView<VectorscopeSnapshot>(state, parent), analysis_(new AnalysisRun(this)),
      xy_(new ModeButton(QStringLiteral("XY"), this)), ms_(new ModeButton(QStringLiteral("M/S"), this))
{
    xy_->setChecked(true);
    connect(xy_, &QAbstractButton::clicked, this, [this] { setGoniometer(false); });
    connect(ms_, &QAbstractButton::clicked, this, [this] { setGoniometer(true); });
    connect(analysis_, &AnalysisRun::finished, this, qOverload<>(&QWidget::update));
    connect(analysis_, &AnalysisRun::spinTick, this, qOverload<>(&QWidget::update));
}

VectorscopeView::~VectorscopeView() = default;

float VectorscopeView::shownCorrelation() const
{
    return snapshot().live ? correlation_ : offlineCorrelation_;
}

QRectF VectorscopeView::displayRect() const
{
    const qreal top = headerHeight();
    return QRectF(0, top, width(), std::max<qreal>(0, height() - top));
}

QString VectorscopeView::statusText() const
{
    if (snapshot().live || hasOfflineResult()) return {};
    if (analysis_->isAnalyzing()) return QStringLiteral("Analyzing stereo field...");
    if (!analysis_->failure().isEmpty()) return QStringLiteral("Analysis failed: ") + analysis_->failure();
    return QStringLiteral("Load a stereo audio file to view vectorscope");
}

VectorscopeSnapshot VectorscopeView::read(const EngineState& s) const
{
    VectorscopeSnapshot v;
    v.live = displaysource::isLiveMode(s);
    if (v.live) v.scope = s.displayScopeData();
    v.loadedFileName = s.loadedFileName.get();
    return v;
}

void VectorscopeView::apply(const VectorscopeSnapshot& now, const VectorscopeSnapshot& was)
{
    // Showing the panel and every file load start the analysis of the project's audio (once
    // per file).
    if (now.loadedFileName != was.loadedFileName) analysis_->fileChanged();
    analyzeProjectAudio();
    if (now.live) {
        correlation_ = stereofield::correlation(now.scope);
        drawLiveTrace(now.scope);
    } else if (was.live) {
        trace_.fill(kScopeBackground);
    }
    update();
}

void VectorscopeView::analyzeProjectAudio()
{
    const std::optional<std::string> path = displaysource::findProjectAudioPath(state_);
    if (!path || analysis_->isAnalyzing() || analysis_->hasAnalyzed()) return;
    analysis_->start([this, path = *path](const std::atomic<bool>& cancelled) -> AnalysisRun::Outcome {
        auto read = readProjectAudio(path);
        if (auto* error = std::get_if<QString>(&read)) return *error;
        if (cancelled) return QStringLiteral("cancelled");
        const ProjectAudio& audio = std::get<ProjectAudio>(read);
        stereofield::Thinned points = stereofield::thin(audio.samples, audio.channels);
        // Over every frame; a mono file is its own other side.
        const float corr = stereofield::correlation(audio.samples, audio.channels);
        const float width = std::clamp(1.0f - std::fabs(corr), 0.0f, 1.0f);
        // Runs on the main thread, only while this view exists.
        return std::function<void()>([this, points = std::move(points), corr, width]() mutable {
            offlineLeft_ = std::move(points.left);
            offlineRight_ = std::move(points.right);
            offlineCorrelation_ = corr;
            stereoWidth_ = width;
            hasProfile_ = true;
        });
    });
}

void VectorscopeView::setGoniometer(bool on)
{
    goniometerMode_ = on;
    xy_->setChecked(!on);
    ms_->setChecked(on);
    trace_.fill(kScopeBackground);
    update();
}

void VectorscopeView::drawLiveTrace(const std::vector<float>& block)
{
    const QRectF area = displayRect();
    const qreal dpr = devicePixelRatioF();
    const QSize px = (area.size() * dpr).toSize();
    if (px.isEmpty()) return;
    if (trace_.size() != px) {
        trace_ = QImage(px, QImage::Format_RGBA64_Premultiplied);
        trace_.fill(kScopeBackground);
    }
    QPainter p(&trace_);
    // The trace fades towards the background by the decay each frame.
    QColor fade = kScopeBackground;
    fade.setAlphaF(1 - kDecay);
    p.fillRect(trace_.rect(), fade);
    const QPointF centre(px.width() * 0.5, (px.height() - 24 * dpr) * 0.5);
    const double r = std::min(px.width(), int(px.height() - 24 * dpr)) * 0.5 * 0.85;
    QColor dot = kDotColour;
    dot.setAlphaF(0.7f);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    const qreal size = 2.0 * dpr;
    for (size_t i = 0; i + 1 < block.size(); i += 2) {
        const QPointF pt = stereofield::plotPoint(block[i], block[i + 1], goniometerMode_, centre, r);
        p.drawRect(QRectF(pt.x() - size / 2, pt.y() - size / 2, size, size));
    }
}

void VectorscopeView::resizeEvent(QResizeEvent* e)
{
    StateView<VectorscopeSnapshot>::resizeEvent(e);
    const QSize b = xy_->sizeHint();
    const qreal y = kHeaderPadV + 3 - 3;
    xy_->setGeometry(int(kHeaderPadH), int(y + (headerHeight() - 2 * kHeaderPadV - b.height()) / 2 + 3), b.width(),
                     b.height());
    const QSize m = ms_->sizeHint();
    ms_->setGeometry(xy_->geometry().right() + 1 + 4, xy_->y(), m.width(), m.height());
    trace_ = QImage();
}

void VectorscopeView::paintEvent(QPaintEvent*)
{
    const bool live = snapshot().live;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgInset());

    // Header.
    const QRectF header(0, 0, width(), headerHeight());
    p.fillRect(header, ZelvarColors::bgSurface());
    qreal x = header.right() - kHeaderPadH;
    const auto rightText = [&](const QString& text, const QFont& f, const QColor& c, qreal gapAfter) {
        const qreal w = QFontMetricsF(f).horizontalAdvance(text) + 1;
        x -= w;
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(x, header.top(), w, header.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        x -= gapAfter;
    };
    const float shown = shownCorrelation();
    rightText(QString::asprintf("%+.2f", double(shown)), ZelvarFonts::themed(11, QFont::Bold), correlationColour(shown), 4);
    rightText(QStringLiteral("CORR"), ZelvarFonts::themed(9, QFont::Bold), ZelvarColors::textSecondary(), 12);
    if (hasProfile_) {
        rightText(QString::asprintf("%.0f%%", double(stereoWidth_) * 100), ZelvarFonts::themed(10, QFont::Bold),
                  stereoWidthColour(stereoWidth_), 4);
        rightText(QStringLiteral("WIDTH"), ZelvarFonts::themed(8, QFont::Bold), ZelvarColors::textDisabled(), 12);
    }
    const int phase = analysis_->spinPhase();
    if (analysis_->isAnalyzing())
        displaypaint::spinner(p, QRectF(x - 12, header.center().y() - 6, 12, 12), phase, ZelvarColors::textSecondary());

    const QRectF area = displayRect();
    if (area.isEmpty()) return;
    if (!live && offlineLeft_.empty()) {
        const QString text = statusText();
        p.setFont(ZelvarFonts::themed(analysis_->isAnalyzing() ? 9 : 10));
        p.setPen(ZelvarColors::textDisabled());
        QRectF textBox = area;
        if (analysis_->isAnalyzing()) {
            displaypaint::spinner(p, QRectF(area.center().x() - 8, area.center().y() - 22, 16, 16), phase,
                         ZelvarColors::textDisabled());
            textBox.translate(0, 6);
        }
        p.drawText(textBox.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }

    // The scope: background, the points, the graticule, the correlation bar.
    p.fillRect(area, kScopeBackground);
    const qreal w = area.width(), h = area.height() - 24;
    const QPointF centre(area.left() + w * 0.5, area.top() + h * 0.5);
    const double r = std::max<qreal>(0, std::min(w, h) * 0.5 * 0.85);
    if (live) {
        if (!trace_.isNull()) {
            QImage img = trace_;
            img.setDevicePixelRatio(devicePixelRatioF());
            p.drawImage(area.topLeft(), img);
        }
    } else {
        QColor dot = kDotColour;
        dot.setAlphaF(0.4f);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        for (size_t i = 0; i < offlineLeft_.size(); ++i) {
            const QPointF pt = stereofield::plotPoint(offlineLeft_[i], offlineRight_[i], goniometerMode_, centre, r);
            p.drawEllipse(QRectF(pt.x() - 0.5, pt.y() - 0.5, 1, 1));
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
    p.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
    p.drawEllipse(centre, r, r);
    if (goniometerMode_) {
        const double d = 0.707 * r;
        p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
        p.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
    }
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(centre.x() - r - 20, centre.y() - 8, 20, 16), Qt::AlignCenter, QStringLiteral("L"));
    p.drawText(QRectF(centre.x() + r, centre.y() - 8, 20, 16), Qt::AlignCenter, QStringLiteral("R"));

    const qreal b = 0.8 * w, bx = area.left() + (w - b) * 0.5, by = area.bottom() - 16;
    p.fillRect(QRectF(bx, by, b, 8), ZelvarColors::bgElevated());
    const qreal fill = b * std::fabs(shown) * 0.5;
    if (shown >= 0) p.fillRect(QRectF(bx + b / 2, by, fill, 8), ZelvarColors::playGreen());
    else p.fillRect(QRectF(bx + b / 2 - fill, by, fill, 8), ZelvarColors::meterRed());
    p.setPen(QPen(ZelvarColors::textDisabled(), 1));
    p.drawLine(QPointF(bx + b / 2, by), QPointF(bx + b / 2, by + 8));
    p.setFont(ZelvarFonts::themed(7));
    p.drawText(QRectF(bx - 20, by - 4, 24, 16), Qt::AlignCenter, QStringLiteral("-1"));
    p.drawText(QRectF(bx + b - 2, by - 4, 24, 16), Qt::AlignCenter, QStringLiteral("+1"));
}

} // namespace zv
