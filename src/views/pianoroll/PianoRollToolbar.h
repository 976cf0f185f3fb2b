#pragma once
// The piano roll's toolbar: close, title, the three tools, the snap menu, quantize, delete,
// select all, the horizontal zoom buttons with their readout and the note count. It draws from
// the editor's state and calls its commands.
#include <QWidget>

#include <functional>
#include <vector>

namespace zv {

class PianoRollEditor;

class PianoRollToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 32;
    enum class Item { close, title, tool, snap, quantize, remove, selectAll, zoomOut, zoomReadout, zoomIn, count };
    struct Place {
        Item item;
        QRectF rect;
        int tool = -1; // index into the tools for Item::tool
    };

    PianoRollToolbar(PianoRollEditor& editor, QWidget* parent = nullptr);
    std::function<void()> onClose;

    // Where each item is drawn (widget coordinates), from the current state.
    std::vector<Place> places() const;
    QRectF rectOf(Item item, int tool = -1) const;
    bool isEnabled(Item item) const;
    // The zoom readout, e.g. "47px/b", and the note count, e.g. "1 notes".
    QString zoomText() const;
    QString countText() const;
    // Opens the snap menu (also what a press on the snap label does).
    void openSnapMenu();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

private:
    PianoRollEditor& editor_;
};

} // namespace zv
