#pragma once
// A shadow under a widget that lies over opaque siblings (a modal card over its scrim, the
// device banner over the window): a sibling placed just beneath the target that follows its
// geometry, paints the shadow around it and lets every click through.
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace zv {

class ShadowUnderlay : public QWidget {
    Q_OBJECT
public:
    ShadowUnderlay(QWidget* target, QColor color, qreal blurRadius, QPointF offset, qreal cornerRadius);

    // Places it under the target again (after the target was moved or raised).
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<QWidget> target_;
    QColor color_;
    qreal blur_;
    QPointF offset_;
    qreal radius_;
    int reach_;
};

} // namespace zv
