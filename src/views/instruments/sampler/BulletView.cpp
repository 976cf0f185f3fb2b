#include "views/instruments/sampler/BulletView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "state/EngineState.h"
#include "state/SamplePlayerOperations.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/instruments/sampler/ArcadeFaces.h"

namespace zv {

using namespace arcade;

namespace {
const QColor& silverRole()
{
    static const QColor c = BulletView::bulletSilver();
    return c;
}
const QColor& grayRole()
{
    static const QColor c(160, 160, 160);
    return c;
}
} // namespace

std::vector<float> BulletView::makeWaveform()
{
    std::vector<float> w(1024);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<float>(std::sin(2.0 * M_PI * static_cast<double>(i) / 128.0));
    return w;
}

BulletView::BulletView(EngineState& engine, QWidget* parent) : BulletView(engine, ownModel_, parent) {}

BulletView::BulletView(EngineState& engine, BulletPanelModel& model, QWidget* parent)
    : QWidget(parent), engine_(engine), model_(model)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 16, 0, 0);
    l->setSpacing(16);
    l->addWidget(new PanelText(QStringLiteral("Bullet"), ZelvarFonts::themed(28, QFont::Bold), &silverRole, nullptr,
                               Qt::AlignCenter));

    canvas_ = new Painted(QSize(200, 200), [this](QPainter& p, const QRectF& r) {
        p.fillRect(r, QColor(255, 255, 255, 8));
        const double w = r.width(), h = r.height();
        if (!waveform_.empty()) {
            const double mid = h * 0.5;
            const std::size_t n = waveform_.size();
            QPainterPath path;
            for (std::size_t i = 0; i < n; ++i) {
                const double x = n > 1 ? static_cast<double>(i) * w / static_cast<double>(n - 1) : 0;
                const double y = mid - mid * waveform_[i];
                if (i == 0) path.moveTo(x, y);
                else path.lineTo(x, y);
            }
            p.strokePath(path, QPen(bulletSilver(), 1.5));
            p.setPen(QPen(withOpacity(bulletSilver(), 0.2), 0.5));
            p.drawLine(QPointF(0, mid), QPointF(w, mid));
        }
        p.setPen(QPen(withOpacity(bulletSilver(), 0.3), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    });
    canvas_->setFixedHeight(200);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* canvasRow = new QHBoxLayout;
    canvasRow->setContentsMargins(24, 0, 24, 0);
    canvasRow->addWidget(canvas_);
    l->addLayout(canvasRow);

    auto* readoutRow = new QHBoxLayout;
    readoutRow->setSpacing(8);
    readoutRow->addStretch(1);
    count_ = new PanelText(readout(), ZelvarFonts::themed(48, QFont::ExtraBold), &silverRole);
    readoutRow->addWidget(count_);
    readoutRow->addWidget(new PanelText(QStringLiteral("buffers"), ZelvarFonts::themed(14, QFont::Medium), &grayRole));
    readoutRow->addStretch(1);
    l->addLayout(readoutRow);

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(1, 48);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setFixedWidth(300);
    slider_->setValue(static_cast<int>(model_.bufferCap));
    QPalette pal = slider_->palette();
    pal.setColor(QPalette::Highlight, bulletSilver());
    slider_->setPalette(pal);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { setBufferCap(v); });
    l->addWidget(slider_, 0, Qt::AlignHCenter);
    l->addStretch(1);
}

QString BulletView::readout() const { return QString::number(static_cast<int64_t>(model_.bufferCap)); }

void BulletView::setBufferCap(double v)
{
    if (v == model_.bufferCap) return;
    model_.bufferCap = v;
    count_->setText(readout());
    if (slider_->value() != static_cast<int>(v)) slider_->setValue(static_cast<int>(v));
    setBulletBufferCap(engine_, static_cast<int64_t>(v));
}

void BulletView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    engine_.activateBullet();
    engine_.setBulletWaveform(waveform_);
    setBulletBufferCap(engine_, static_cast<int64_t>(model_.bufferCap));
}

void BulletView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

} // namespace zv
