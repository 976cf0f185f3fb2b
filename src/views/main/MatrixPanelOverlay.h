#pragma once
// The panel matrix: a launcher card over the main window with 21 large buttons, one for each
// main panel, the plug-in browser and the settings. A click closes the card and opens what the
// button names (the right-hand panel's tab, or the plug-in browser or settings card). The
// grid of four columns scrolls inside the card, so every button is reachable.
#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "views/main/Binding.h"

class QScrollArea;
class QVariantAnimation;

namespace zv {

class ContentViewState;
class FramedModal;

struct MatrixItem {
    QString id;     // a panel tab id, or "plugin-browser" or "settings"
    QString icon;   // a tab icon id (or a symbol name where no tab icon exists)
    QString name;
    QString detail;
    QString hotkey; // shown only; "—" for none
};

class MatrixCellView : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cellHeight = 120;

    MatrixCellView(MatrixItem item, QWidget* parent = nullptr);
    const MatrixItem& item() const { return item_; }
    bool isHovered() const { return hovered_; }
    // 0 resting, 1 fully hovered (the animation's position).
    qreal hoverAmount() const { return amount_; }
    QSize sizeHint() const override { return QSize(160, cellHeight); }
    QSize minimumSizeHint() const override { return QSize(10, cellHeight); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void hover(bool on);

    MatrixItem item_;
    bool hovered_ = false;
    qreal amount_ = 0;
    QVariantAnimation* animation_;
};

class MatrixPanelOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize cardSize{720, 580};

    MatrixPanelOverlay(ContentViewState& view, Binding<bool> isPresented, QWidget* parent = nullptr);

    static const std::vector<MatrixItem>& matrixItems();
    // What a click on a button does.
    static void handleMatrixTap(ContentViewState& view, const MatrixItem& item);

    FramedModal* frame() const { return frame_; }
    QScrollArea* grid() const { return grid_; }
    const std::vector<MatrixCellView*>& cells() const { return cells_; }

private:
    FramedModal* frame_;
    QScrollArea* grid_;
    std::vector<MatrixCellView*> cells_;
};

} // namespace zv
