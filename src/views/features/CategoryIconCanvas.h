#pragma once
// The small vector icon of a feature category, 14 × 14 points in fixed coordinates, in one
// colour. An id without a drawing of its own gets a small ring.
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace zv {

class CategoryIconCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 14;

    CategoryIconCanvas(QString category, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(side, side); }

    // Draws the icon with its origin at the painter's origin.
    static void draw(QPainter& p, const QString& category, const QColor& color);
    static bool hasDrawing(const QString& category);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString category_;
    QColor color_;
};

} // namespace zv
