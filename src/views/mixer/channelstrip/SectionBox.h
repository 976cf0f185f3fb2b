#pragma once
// One boxed section of the channel strip inspector: its content in a column (8 points of
// padding, 6 between rows) on a rounded surface-to-inset gradient with a chrome border and a
// recessed inner edge over the content.
#include <QVBoxLayout>
#include <QWidget>

namespace zv {

class SectionBox : public QWidget {
    Q_OBJECT
public:
    explicit SectionBox(QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* body_;
};

} // namespace zv
