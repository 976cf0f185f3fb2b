#pragma once
// The amber banner that offers a newly connected audio output while EngineState holds one:
// "New audio device: <name>" with "Use" (switch to it) and "Dismiss" (keep the current output).
// It floats just below the window's top edge, over everything, and slides in and out with a
// fade. Nothing shows, and nothing takes space, while no device is offered.
#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <string>

namespace zv {

class EngineState;
class ShadowUnderlay;

class BannerButton : public QAbstractButton {
    Q_OBJECT
public:
    BannerButton(const QString& text, bool prominent, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool prominent_;
};

class NewDeviceBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 20, topInset = 8, animationMs = 200;

    NewDeviceBanner(EngineState& state, QWidget* parent);

    BannerButton* useButton() const { return use_; }
    BannerButton* dismissButton() const { return dismiss_; }
    // The text shown ("New audio device: " and the device's name).
    QString message() const;
    // True while a device is offered (also during the slide-in).
    bool presented() const { return presented_; }
    qreal progress() const { return progress_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void place();
    void animateTo(qreal target);

    EngineState& state_;
    std::optional<std::string> shown_; // the device name last shown
    bool presented_ = false;
    qreal progress_ = 0;
    BannerButton* use_;
    BannerButton* dismiss_;
    QVariantAnimation* animation_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    ShadowUnderlay* shadow_ = nullptr;
};

} // namespace zv
