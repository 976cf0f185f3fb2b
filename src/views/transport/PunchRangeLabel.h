#pragma once
// The punch range beside the punch buttons: "0:01.500 → 0:04.000", or "IN …" / "OUT …" while
// only one point is set.
#include <QWidget>

#include <cstdint>

namespace zv {

class PunchRangeLabel : public QWidget {
    Q_OBJECT
public:
    explicit PunchRangeLabel(QWidget* parent = nullptr);

    void setPoints(uint64_t punchIn, uint64_t punchOut, uint32_t sampleRate);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QString text_;
};

} // namespace zv
