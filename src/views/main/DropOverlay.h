#pragma once
// Shown over the whole window while a file drag hovers over it: the window dimmed, a dashed
// accent outline 4 points inside its edges and "Drop to open" in the middle. It takes no
// pointer input, so the drop itself reaches the window beneath.
#include <QWidget>

namespace zv {

class DropOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal outlineInset = 4;
    explicit DropOverlay(QWidget* parent = nullptr);
    static QString text() { return QStringLiteral("Drop to open"); }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
