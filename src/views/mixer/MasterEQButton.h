#pragma once
// The master strip's "EQ" button: a lamp (green while the equaliser is on) and "EQ" (accent
// while on) on a dark face with an accent outline.
#include <QAbstractButton>

namespace zv {

class MasterEQButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MasterEQButton(QWidget* parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    QColor lampColor() const;
    QSize sizeHint() const override { return {96, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintFace(QPainter& p) const;
    bool lit_ = false;
};

} // namespace zv
