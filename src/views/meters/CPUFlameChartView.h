#pragma once
// The processor load chart: the last render callback against its buffer, the engine's load and
// xruns, the application's memory and the machine's thermal state, the output peak; a six-second
// chart of the callback load with a strip of the running audio blocks along its bottom, each as
// wide as its share of the callback budget; totals of their cost and code size. Ten refreshes a
// second while it is on screen.
#include <QWidget>

#include <deque>
#include <vector>

#include "views/meters/ProcessorLoad.h"

class QMenu;
class QTimer;

namespace zv {

class EngineState;
class RaisedButton;

class CPUFlameChartView : public QWidget {
    Q_OBJECT
public:
    explicit CPUFlameChartView(EngineState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    static constexpr int kHistory = 60;
    // One refresh: memory, thermal state, callback load, history, the running blocks.
    void updateMetrics();

    const std::deque<double>& cpuHistory() const { return cpuHistory_; }
    double callbackLoadPercent() const { return callbackLoadPercent_; }
    double processMemoryMB() const { return processMemoryMB_; }
    const QString& thermalStateLabel() const { return thermalStateLabel_; }
    const std::vector<EffectBenchmark>& activeEffects() const { return activeEffects_; }
    bool isPolling() const;
    RaisedButton* addButton() const { return add_; }
    RaisedButton* clearButton() const { return clear_; }
    QMenu* addMenu() const { return menu_; }
    QRectF chartRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    struct Rows {
        qreal header, metrics, chart, legend, stats;
    };
    Rows rows() const;
    void paintHeader(QPainter& p, const QRectF& r);
    void paintMetrics(QPainter& p, const QRectF& r);
    void paintChart(QPainter& p, const QRectF& r);
    void paintLegend(QPainter& p, const QRectF& r);
    void paintStats(QPainter& p, const QRectF& r);

    EngineState& state_;
    std::deque<double> cpuHistory_ = std::deque<double>(kHistory, 0.0);
    double processMemoryMB_ = 0;
    QString thermalStateLabel_ = QStringLiteral("Nominal");
    double callbackLoadPercent_ = 0;
    std::vector<EffectBenchmark> activeEffects_;
    QTimer* pollTimer_;
    RaisedButton* add_;
    RaisedButton* clear_;
    QMenu* menu_;
};

} // namespace zv
