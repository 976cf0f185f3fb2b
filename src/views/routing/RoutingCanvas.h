#pragma once
// The routing inspector's drawing surface. Each part of the panel (header bar, body) is a
// RoutingCanvas whose draw() lays out and paints its content in one pass; the same pass run
// without a painter measures the height and collects the clickable areas. A click runs the area's
// action, the pointer turns into a pointing hand over an area, and a tooltip names it.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace zv {

// The panel's fixed colours and the standard named colours of its status marks.
namespace routingcolors {
QColor bg();
QColor surface();
QColor raised();
QColor dim();
QColor faint();
QColor accent(); // the theme's accentPrimary, read at each call
QColor red();
QColor orange();
QColor green();
QColor cyan();
QColor purple();
QColor yellow();
QColor gray();
QColor white(qreal opacity = 1.0);
QColor alpha(QColor c, qreal opacity);
} // namespace routingcolors

struct RoutingHit {
    QRectF rect;
    QString id;  // stable name, e.g. "fix:Start" or "preset:25"
    QString tip; // tooltip text
    std::function<void()> action;
    bool enabled = true;
};

// One layout-and-paint pass. `p` is null while measuring.
class RoutingDraw {
public:
    RoutingDraw(QPainter* p, std::vector<RoutingHit>& hits) : p_(p), hits_(hits) {}
    QPainter* painter() const { return p_; }

    static qreal textWidth(const QString& text, const QFont& font);
    static qreal lineHeight(const QFont& font);

    void fillRect(const QRectF& r, const QColor& c);
    void roundRect(const QRectF& r, qreal radius, const QColor& fill, const QColor& stroke = Qt::transparent,
                   qreal strokeWidth = 1.0);
    // Text left-aligned (or by `flags`) in r, elided at the right when it does not fit.
    void text(const QRectF& r, const QString& text, const QFont& font, const QColor& color,
              int flags = Qt::AlignLeft | Qt::AlignVCenter);
    void symbol(const QRectF& box, const QString& name, const QColor& color, QFont::Weight weight = QFont::Normal);
    void circle(const QPointF& centre, qreal diameter, const QColor& color);
    void hline(qreal x, qreal y, qreal w, const QColor& c, qreal thickness = 1.0);
    void vline(qreal x, qreal y, qreal h, const QColor& c, qreal thickness = 1.0);
    void hit(const QRectF& r, const QString& id, const QString& tip, std::function<void()> action, bool enabled = true);

    // The panel's shared builders. Each draws at (x, y) and returns the rectangle it took.
    QRectF label(qreal x, qreal y, const QString& text);
    QSizeF pillSize(const QString& text) const;
    QRectF pill(qreal x, qreal y, const QString& text, const QColor& color, bool on);
    QSizeF btnSize(const QString& text) const;
    QRectF btn(qreal x, qreal y, const QString& text, const QColor& color, const QString& tip, const QString& id,
               std::function<void()> action);
    QSizeF toggleSize(const QString& text) const;
    QRectF toggle(qreal x, qreal y, const QString& text, bool on, const QColor& color, const QString& tip,
                  const QString& id, std::function<void()> action);
    void dot(const QPointF& centre, bool on, const QColor& color, qreal size);
    QRectF val(qreal x, qreal y, const QString& text, const QColor& color, qreal size, int flags = Qt::AlignLeft);
    QSizeF statusButtonSize(const QString& text) const;
    QRectF statusButton(qreal x, qreal y, const QString& text, bool on, const QColor& color, const QString& id,
                        std::function<void()> action);

private:
    QPainter* p_;
    std::vector<RoutingHit>& hits_;
};

class RoutingCanvas : public QWidget {
    Q_OBJECT
public:
    explicit RoutingCanvas(QWidget* parent = nullptr);

    // Lays out and, with a painter, paints into `width`; returns the height used.
    virtual qreal draw(RoutingDraw& d, qreal width) = 0;

    // The clickable areas of the current layout (laid out afresh when asked).
    const std::vector<RoutingHit>& hits();
    const RoutingHit* hitById(const QString& id);
    // Runs the enabled area under `pos`; false when there is none.
    bool clickAt(const QPointF& pos);
    // Runs the area named `id` as a click would; false when it is absent or disabled.
    bool click(const QString& id);

    qreal contentHeight(qreal width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

    // Called after every action an area ran.
    std::function<void()> afterAction;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    const RoutingHit* hitAt(const QPointF& pos);
    std::vector<RoutingHit> hits_;
};

} // namespace zv
