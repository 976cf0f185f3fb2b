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
