#pragma once
// The transport bar's demo control. Idle, a glowing "DEMO" pill whose click opens the picker
// of the built-in demo sequences; choosing one starts it. While a demo runs, a strip with a
// pulsing dot, the progress, the demo's message and a STOP button takes its place. Which face
// shows follows the engine state's demoPlaying alone.
#include <QColor>

#include <string>

#include "views/StateView.h"

class QAbstractButton;
class QVariantAnimation;

namespace zv {

class Popover;
class DemoSequencePicker;

struct DemoButtonSnapshot {
    bool playing = false;
    std::string message;
    float progress = 0;
    bool operator==(const DemoButtonSnapshot&) const = default;
};

class DemoButton : public StateView<DemoButtonSnapshot> {
    Q_OBJECT
public:
    static constexpr qreal progressWidth = 50;
    static constexpr qreal messageWidth = 100;

    explicit DemoButton(EngineState& state, QWidget* parent = nullptr);

    // The one colour of every accent here, whatever the theme.
    static QColor demoColor() { return QColor::fromRgbF(0, 1, 0.65f); }
    // A sequence's one-line description; empty for a name without one.
    static QString sequenceDescription(const std::string& name);

    bool showPicker() const { return showPicker_; }
    void setShowPicker(bool show);
    Popover* picker() const { return picker_; }
    DemoSequencePicker* pickerContent() const { return pickerContent_; }
    QAbstractButton* stopButton() const { return stop_; }
    bool isHovered() const { return hovered_; }
    qreal glowPulse() const { return glowPulse_; }
    // The width of the progress fill.
    qreal progressFill() const { return progressWidth * snapshot().progress; }
    // The message as shown (cut to one line of at most 100 points).
    QString shownMessage() const;
    QRectF pillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    DemoButtonSnapshot read(const EngineState& s) const override;
    void apply(const DemoButtonSnapshot& now, const DemoButtonSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void paintIdle(QPainter& p);
    void drawPill(QPainter& p, const QRectF& pill) const;
    void paintRunning(QPainter& p);
    void paintGlow(QPainter& p, const QRectF& geometry);
    void startPulse();
    void animateHover(bool hovered);
    QSize idleSize() const;
    QSize runningSize() const;
    void placeStop();

    bool showPicker_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    qreal hoverScale_ = 1;
    qreal glowPulse_ = 0.3;
    qreal pulseFrom_ = 0.3, pulseTo_ = 0.25;
    QVariantAnimation* pulse_;
    QVariantAnimation* hover_;
    Popover* picker_ = nullptr;
    DemoSequencePicker* pickerContent_ = nullptr;
    QAbstractButton* stop_;
};

} // namespace zv
