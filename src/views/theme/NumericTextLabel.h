#pragma once
// A one-line text readout. With the content transition on, a change of text rolls the
// characters that changed: the old ones rise and fade out while the new ones rise into place
// from below (the counting-up direction, whichever way the number went).
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

#include "views/theme/ZelvarColors.h"

class QVariantAnimation;

namespace zv {

class NumericTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit NumericTextLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(std::optional<ColorRef> color);
    void setAlignment(Qt::Alignment a);
    void setContentTransition(bool on) { transition_ = on; }
    bool contentTransition() const { return transition_; }
    void setTransitionDuration(int ms) { durationMs_ = ms; }
    // 0 … 1 while a change is rolling in, 1 at rest.
    qreal transitionProgress() const { return progress_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QString text_;
    QString previous_;
    std::optional<ColorRef> color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool transition_ = false;
    int durationMs_ = 250;
    qreal progress_ = 1;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace zv
