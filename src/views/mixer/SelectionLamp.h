#pragma once
// A strip's 6-point selection lamp: green with a glow while lit, dark otherwise.
#include <QWidget>

namespace zv {

class SelectionLamp : public QWidget {
    Q_OBJECT
public:
    explicit SelectionLamp(QWidget* parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintFace(QPainter& p) const;
    bool lit_ = false;
};

} // namespace zv
