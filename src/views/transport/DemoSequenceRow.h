#pragma once
// One row of the demo sequence picker: a round play icon, the sequence's name over its
// one-line description, and its length. A click runs the row's action.
#include <QAbstractButton>
#include <QColor>

namespace zv {

class DemoSequenceRow : public QAbstractButton {
    Q_OBJECT
public:
    DemoSequenceRow(const QString& name, const QString& description, double duration, QColor accent,
                    QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    const QString& description() const { return description_; }
    QString durationLabel() const;
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString name_;
    QString description_;
    double duration_;
    QColor accent_;
    bool hovered_ = false;
};

} // namespace zv
