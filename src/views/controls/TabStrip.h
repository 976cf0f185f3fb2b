#pragma once
// A row of text tabs that share its width equally: the selected one bold and bright on a faint
// fill with a bar along its bottom edge. The owner keeps the selection; a click emits chosen().
#include <QColor>
#include <QStringList>
#include <QWidget>

namespace zv {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal fontSize = 9, letterSpacing = 0.8, barHeight = 1.5;
        int verticalInset = 10;
        QColor text, selectedText, selectedFill, bar, background;

        // One accent: the selected tab's text and bar, its fill the accent at an opacity; the
        // other tabs' text dim.
        static Look tinted(const QColor& accent, const QColor& dim, const QColor& background, qreal fillOpacity,
                           qreal fontSize, qreal letterSpacing, qreal barHeight) {
            Look l;
            l.fontSize = fontSize;
            l.letterSpacing = letterSpacing;
            l.barHeight = barHeight;
            l.text = dim;
            l.selectedText = accent;
            l.selectedFill = accent;
            l.selectedFill.setAlphaF(float(accent.alphaF() * fillOpacity));
            l.bar = accent;
            l.background = background;
            return l;
        }
    };
    TabStrip(const QStringList& labels, const Look& look, QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    QRectF tabRect(int index) const;
    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QFont tabFont(bool selected) const;
    QStringList labels_;
    Look look_;
    int selected_ = 0;
};

} // namespace zv
