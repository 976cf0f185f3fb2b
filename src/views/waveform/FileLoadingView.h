#pragma once
// The editor's screen while a file decodes: a turning progress ring and "Decoding audio…".
#include <QTimer>
#include <QWidget>

namespace zv {

class FileLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit FileLoadingView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer spin_;
    int angle_ = 0;
};

} // namespace zv
