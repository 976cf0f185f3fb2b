#pragma once
// The header bar of a panel, inspector, browser or editor: a shaded background under the row
// the caller lays out in it (with the caller's own padding), a divider along its bottom and,
// in the dark theme, a faint highlight along its top and an accent glow along its bottom.
#include <QWidget>

namespace zv {

class PanelHeader : public QWidget {
    Q_OBJECT
public:
    explicit PanelHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
