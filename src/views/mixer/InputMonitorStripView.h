#pragma once
// The console's first strip: "INPUT" on a green-tinted card, the monitoring switch, the input
// meter and its read-out. A click on the switch leaves through onMonitoringToggle.
#include <QWidget>

#include <functional>

namespace zv {

class EasedFlag;
class MonitorButton;
class StripText;
class VerticalMeterView;

class InputMonitorStripView : public QWidget {
    Q_OBJECT
public:
    explicit InputMonitorStripView(QWidget* parent = nullptr);

    void setMonitoring(bool on);
    void setInputLevel(float level);
    // Whether the engine has an audio input to monitor; the switch is unavailable otherwise.
    void setInputAvailable(bool open);

    std::function<void()> onMonitoringToggle;

    MonitorButton* monitorButton() const { return button_; }
    VerticalMeterView* meter() const { return meter_; }
    StripText* readout() const { return readout_; }
    bool isHovered() const;

    // The strip's card within the widget (a 6-point margin follows on the trailing side).
    QRectF card() const { return {0, 0, 90, qreal(height())}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void paintCard(QPainter& p, bool hovered) const;

    StripText* title_;
    MonitorButton* button_;
    VerticalMeterView* meter_;
    StripText* readout_;
    EasedFlag* hover_;
};

} // namespace zv
