#pragma once
// The time-signature box: "4/4" in an LCD box; a click steps to the next common signature
// (4/4, 3/4, 6/8, 2/4, 5/4, 7/8, 2/2, 12/8, then 4/4 again). It shows what it is given and emits
// edited() with the next one.
#include <QWidget>

namespace zv {

class TimeSigDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TimeSigDisplay(QWidget* parent = nullptr);

    void setSignature(int numerator, int denominator);
    int numerator() const { return numerator_; }
    int denominator() const { return denominator_; }
    QString text() const;
    // Emits the common signature after the one shown.
    void cycleTimeSig();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void edited(int numerator, int denominator);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    int numerator_ = 4;
    int denominator_ = 4;
};

} // namespace zv
