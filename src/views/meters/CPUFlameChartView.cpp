#include "views/meters/CPUFlameChartView.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/meters/DisplayPainting.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPadH = 12;
constexpr qreal kChartHeight = 100;

qreal lineHeight(qreal size, QFont::Weight w = QFont::Normal)
{
    return QFontMetricsF(ZelvarFonts::themed(size, w)).height();
}

QColor loadColour(double percent)
{
    if (percent > 80) return ZelvarColors::meterRed();
    if (percent > 50) return ZelvarColors::meterOrange();
    return ZelvarColors::playGreen();
}

} // namespace

CPUFlameChartView::CPUFlameChartView(EngineState& state, QWidget* parent)
    : QWidget(parent), state_(state), pollTimer_(new QTimer(this)), add_(new RaisedButton(QStringLiteral("ADD"), this)),
      clear_(new RaisedButton(QStringLiteral("CLEAR"), this)), menu_(new QMenu(this))
{
    pollTimer_->setInterval(100);
    connect(pollTimer_, &QTimer::timeout, this, &CPUFlameChartView::updateMetrics);
    for (RaisedButton* b : {add_, clear_}) {
        b->setLabelFont(ZelvarFonts::themed(8, QFont::Bold));
        b->setPadding(QMarginsF(8, 4, 8, 4));
        b->setCornerRadius(3);
        b->setSpacing(3);
    }
    add_->setSymbol(QStringLiteral("plus"), 8, QFont::Bold);
    add_->setForeground(&ThemePalette::accentPrimary);
    clear_->setForeground(&ThemePalette::textSecondary);
    // The menu lists every block by name, in order (the table is sorted by name).
    for (const auto& [name, cost] : processorload::benchmarks()) {
        const std::string n = name;
        const processorload::Cost c = cost;
        menu_->addAction(QString::fromStdString(name), this, [this, n, c] {
            activeEffects_.push_back(processorload::makeEntry(n, c));
            update();
        });
    }
    connect(add_, &QAbstractButton::clicked, this,
            [this] { menu_->popup(add_->mapToGlobal(QPoint(0, add_->height()))); });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        activeEffects_.clear();
        update();
    });
}

QSize CPUFlameChartView::sizeHint() const
{
    const Rows r = rows();
    return QSize(460, int(std::ceil(r.header + r.metrics + r.chart + r.legend + r.stats)));
}

CPUFlameChartView::Rows CPUFlameChartView::rows() const
{
    Rows r;
    r.header = 16 + std::max(lineHeight(11, QFont::Bold), qreal(add_->sizeHint().height()));
    r.metrics = 16 + lineHeight(7, QFont::Bold) + lineHeight(11, QFont::Bold) + lineHeight(7, QFont::Medium) + 4;
    r.chart = 16 + kChartHeight + 8 + lineHeight(7, QFont::Medium);
    r.legend = 12 + lineHeight(7, QFont::Medium);
    r.stats = 16 + lineHeight(9, QFont::Bold);
    return r;
}

QRectF CPUFlameChartView::chartRect() const
{
    const Rows r = rows();
    return QRectF(kPadH, r.header + r.metrics + 8, std::max<qreal>(0, width() - 2 * kPadH), kChartHeight);
}

bool CPUFlameChartView::isPolling() const { return pollTimer_->isActive(); }

void CPUFlameChartView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    pollTimer_->start();
}

void CPUFlameChartView::hideEvent(QHideEvent* e)
{
    pollTimer_->stop();
    QWidget::hideEvent(e);
}

void CPUFlameChartView::updateMetrics()
{
    processMemoryMB_ = processorload::processMemoryMB();
    thermalStateLabel_ = processorload::thermalStateLabel();
    const auto& engine = state_;
    if (const auto load = processorload::callbackLoadPercent(engine.callbackDurationMs.get(),
                                                             engine.currentBufferSize.get(),
                                                             double(engine.currentSampleRate.get())))
        callbackLoadPercent_ = *load;
    cpuHistory_.push_back(callbackLoadPercent_);
    while (cpuHistory_.size() > size_t(kHistory)) cpuHistory_.pop_front();
    activeEffects_ = processorload::activeEffects(state_);
    update();
}

void CPUFlameChartView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const qreal h = rows().header;
    const QSize c = clear_->sizeHint(), a = add_->sizeHint();
    const int x = width() - int(kPadH) - c.width();
    clear_->setGeometry(x, int((h - c.height()) / 2), c.width(), c.height());
    add_->setGeometry(x - 8 - a.width(), int((h - a.height()) / 2), a.width(), a.height());
}

void CPUFlameChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgSurface());
    const Rows r = rows();
    qreal y = 0;
    const auto band = [&](qreal h) {
        const QRectF b(0, y, width(), h);
        y += h;
        return b;
    };
    paintHeader(p, band(r.header));
    paintMetrics(p, band(r.metrics));
    paintChart(p, band(r.chart));
    paintLegend(p, band(r.legend));
    paintStats(p, band(r.stats));
}

void CPUFlameChartView::paintHeader(QPainter& p, const QRectF& r)
{
    ZelvarEffects::panelHeaderBackground(p, r);
    const QRectF row = r.adjusted(kPadH, 8, -kPadH, -8);
    const qreal icon = SymbolImage::sideFor(11);
    SymbolImage::paint(p, QRectF(row.left(), row.center().y() - icon / 2, icon, icon), QStringLiteral("flame.fill"),
                       ZelvarColors::meterOrange());
    displaypaint::textAt(p, row.left() + icon + 8, row, QStringLiteral("CPU FLAME CHART"),
                         ZelvarFonts::themed(11, QFont::Bold, 1), ZelvarColors::textPrimary());
    // The engine state, left of the buttons.
    const bool running = state_.forthEngineRunning.get();
    const QString text = running ? QStringLiteral("ENGINE ON") : QStringLiteral("ENGINE OFF");
    const QFont f = ZelvarFonts::themed(7, QFont::Bold);
    const qreal right = add_->geometry().left() - 8;
    const qreal tx = right - displaypaint::textWidth(text, f) - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(running ? ZelvarColors::playGreen() : ZelvarColors::meterRed());
    p.drawEllipse(QRectF(tx - 4 - 6, row.center().y() - 3, 6, 6));
    displaypaint::textAt(p, tx, row, text, f, ZelvarColors::textSecondary());
    ZelvarEffects::panelHeaderOverlay(p, r);
}

void CPUFlameChartView::paintMetrics(QPainter& p, const QRectF& r)
{
    p.fillRect(r, ZelvarColors::bgSurface());
    ZelvarEffects::shineTop(p, r, 0.04, 0);
    const float lp = state_.leftPeak.get(), rp = state_.rightPeak.get();
    const double peak = std::max(lp, rp);
    const double cpu = state_.cpuUsagePercent.get();
    struct Box {
        QString label, value, sub;
        QColor colour;
    };
    const Box boxes[] = {
        {QStringLiteral("AUDIO CALLBACK"), QString::asprintf("%.2f ms", double(state_.callbackDurationMs.get())),
         QString::asprintf("%.1f%% load", callbackLoadPercent_), loadColour(callbackLoadPercent_)},
        {QStringLiteral("ENGINE CPU"), QString::asprintf("%.1f%%", cpu),
         QStringLiteral("xruns: ") + QString::number(state_.xrunCount.get()), loadColour(cpu)},
        {QStringLiteral("MEMORY"), QString::asprintf("%.1f MB", processMemoryMB_), thermalStateLabel_,
         processMemoryMB_ > 500 ? ZelvarColors::meterOrange() : ZelvarColors::playGreen()},
        {QStringLiteral("OUTPUT PEAK"),
         peak > 0.000001 ? QString::asprintf("%.1f dB", 20 * std::log10(peak)) : QStringLiteral("-inf dB"),
         QString::asprintf("L: %.3f  R: %.3f", double(lp), double(rp)),
         peak > 1 ? ZelvarColors::meterRed() : peak > 0.7 ? ZelvarColors::meterOrange() : ZelvarColors::playGreen()},
    };
    const QFont lf = ZelvarFonts::themed(7, QFont::Bold, 0.5), vf = ZelvarFonts::themed(11, QFont::Bold),
                sf = ZelvarFonts::themed(7, QFont::Medium);
    qreal x = kPadH;
    const qreal top = r.top() + 8;
    for (const Box& b : boxes) {
        qreal yy = top;
        const qreal w = std::max({displaypaint::textWidth(b.label, lf), displaypaint::textWidth(b.value, vf),
                                  displaypaint::textWidth(b.sub, sf)}) + 2;
        const auto line = [&](const QString& t, const QFont& f, const QColor& c) {
            const qreal h = QFontMetricsF(f).height();
            displaypaint::textAt(p, x, QRectF(x, yy, w, h), t, f, c);
            yy += h + 2;
        };
        line(b.label, lf, ZelvarColors::textDisabled());
        line(b.value, vf, b.colour);
        line(b.sub, sf, ZelvarColors::textSecondary());
        x += w + 16;
    }
}

void CPUFlameChartView::paintChart(QPainter& p, const QRectF& r)
{
    p.fillRect(r, ZelvarColors::bgSurface());
    const QRectF c = chartRect();
    const qreal w = c.width(), h = c.height();
    if (w > 0 && h > 0) {
        p.save();
        p.translate(c.topLeft());
        QPainterPath bg;
        bg.addRoundedRect(QRectF(0, 0, w, h), 4, 4);
        p.fillPath(bg, ZelvarColors::bgInset());
        const size_t n = cpuHistory_.size();
        if (n >= 2) {
            const auto point = [&](size_t i) {
                return QPointF(double(i) / double(n - 1) * w, h - std::min(cpuHistory_[i], 100.0) / 100.0 * h);
            };
            QPainterPath line(point(0));
            for (size_t i = 1; i < n; ++i) line.lineTo(point(i));
            QPainterPath area(QPointF(0, h));
            for (size_t i = 0; i < n; ++i) area.lineTo(point(i));
            area.lineTo(w, h);
            area.closeSubpath();
            QLinearGradient g(w / 2, 0, w / 2, h);
            g.setColorAt(0, withOpacity(ZelvarColors::accentPrimary(), 0.4));
            g.setColorAt(1, withOpacity(ZelvarColors::accentPrimary(), 0.05));
            p.fillPath(area, g);
            p.strokePath(line, QPen(ZelvarColors::accentPrimary(), 1.5));
            // The engine's own load, dashed.
            const qreal ey = h - double(state_.cpuUsagePercent.get()) / 100.0 * h;
            QPen dash(withOpacity(ZelvarColors::meterOrange(), 0.5), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            dash.setDashPattern({4, 3});
            p.setPen(dash);
            p.drawLine(QPointF(0, ey), QPointF(w, ey));
            // The running blocks.
            p.setFont(ZelvarFonts::themed(6, QFont::Bold));
            for (const processorload::Segment& s : processorload::strip(activeEffects_, w, h)) {
                p.fillRect(s.rect, withOpacity(s.colour, 0.6));
                if (!s.label.isEmpty()) {
                    p.setPen(Qt::white);
                    p.drawText(QRectF(s.rect.center().x() - 60, h - 16, 120, 16), Qt::AlignCenter, s.label);
                }
            }
        }
        p.restore();
    }
    // The axis.
    const QFont af = ZelvarFonts::themed(7, QFont::Medium);
    const QRectF axis(kPadH, c.bottom() + 8, w, QFontMetricsF(af).height());
    static const char* const ticks[] = {"0%", "25%", "50%", "75%", "100%"};
    p.setFont(af);
    p.setPen(ZelvarColors::textDisabled());
    for (int i = 0; i < 5; ++i) {
        const Qt::Alignment a = i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter;
        const qreal cx = axis.left() + axis.width() * i / 4;
        QRectF box(cx - 30, axis.top(), 60, axis.height());
        if (i == 0) box.moveLeft(axis.left());
        if (i == 4) box.moveRight(axis.right());
        p.drawText(box, a | Qt::AlignVCenter, QString::fromLatin1(ticks[i]));
    }
}

void CPUFlameChartView::paintLegend(QPainter& p, const QRectF& r)
{
    p.fillRect(r, ZelvarColors::bgSurface());
    const QRectF row = r.adjusted(kPadH, 6, -kPadH, -6);
    const QFont f = ZelvarFonts::themed(7, QFont::Medium);
    const std::pair<double, const char*> dots[] = {{0.1, "<20%"}, {0.35, "20-50%"}, {0.65, "50-80%"}, {0.9, ">80%"}};
    qreal x = row.left();
    for (const auto& [usage, label] : dots) {
        QPainterPath dot;
        dot.addRoundedRect(QRectF(x, row.center().y() - 3, 10, 6), 1, 1);
        p.fillPath(dot, processorload::segmentColor(usage));
        x = displaypaint::textAt(p, x + 13, row, QString::fromLatin1(label), f, ZelvarColors::textDisabled()) + 12;
    }
    if (state_.monitorGraphNs.get() != 0) {
        const QString stages[] = {
            QString::asprintf("graph: %.0f us", double(state_.monitorGraphNs.get()) / 1000.0),
            QString::asprintf("meter: %.0f us", double(state_.monitorMeteringNs.get()) / 1000.0),
            QString::asprintf("drain: %.0f us", double(state_.monitorDrainNs.get()) / 1000.0),
        };
        qreal total = 16;
        for (const QString& s : stages) total += displaypaint::textWidth(s, f) + 1;
        qreal sx = row.right() - total;
        for (const QString& s : stages) sx = displaypaint::textAt(p, sx, row, s, f, ZelvarColors::textDisabled()) + 8;
    }
}

void CPUFlameChartView::paintStats(QPainter& p, const QRectF& r)
{
    p.fillRect(r, ZelvarColors::bgElevated());
    ZelvarEffects::shineTop(p, r, 0.04, 0);
    const QRectF row = r.adjusted(kPadH, 8, -kPadH, -8);
    const processorload::Totals t = processorload::totals(activeEffects_);
    const QFont cf = ZelvarFonts::themed(8, QFont::Medium), vf = ZelvarFonts::themed(9, QFont::Bold);
    qreal x = row.left();
    const auto group = [&](const QString& caption, const QString& value, const QColor& c) {
        x = displaypaint::textAt(p, x, row, caption, cf, ZelvarColors::textSecondary()) + 4;
        x = displaypaint::textAt(p, x, row, value, vf, c);
    };
    group(QStringLiteral("EFFECTS:"), QString::asprintf("%.1f us / %.0f us", t.costUs, processorload::kBudgetUs),
          ZelvarColors::lcdText());
    x += 16;
    group(QStringLiteral("CPU:"), QString::asprintf("%.2f%%", t.budgetPercent), loadColour(t.budgetPercent));
    x += 16;
    group(QStringLiteral("BINARY:"), QString::asprintf("%lld", static_cast<long long>(t.bytes)) + QStringLiteral(" bytes"),
          ZelvarColors::textPrimary());
    if (t.bytes < 32768)
        displaypaint::textAt(p, x + 4, row, QStringLiteral("(L1 resident)"), ZelvarFonts::themed(7, QFont::Medium),
                             ZelvarColors::playGreen());
}

} // namespace zv
