#pragma once
// The keyboard shortcuts card over the main window: 57 key–description rows in two columns
// (left to right, then down) in a scrolling body under a header with a close button, and,
// while the note keyboard is on, a footer saying so. A plain dark backdrop lies under it; a
// click on it or on the close button clears the card's flag. It only shows text: no row does
// anything.
#include <QWidget>

#include <utility>
#include <vector>

#include "views/main/Binding.h"

class QScrollArea;

namespace zv {

class ContentViewState;
class FramedModal;

class KeyboardShortcutsOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize cardSize{580, 600};

    KeyboardShortcutsOverlay(ContentViewState& view, Binding<bool> isPresented, QWidget* parent = nullptr);

    // The list as shown: key text and description.
    static const std::vector<std::pair<QString, QString>>& shortcuts();

    FramedModal* frame() const { return frame_; }
    QScrollArea* body() const { return body_; }
    QWidget* footer() const { return footer_; }
    // The row widgets, in list order.
    const std::vector<QWidget*>& rows() const { return rows_; }

private:
    FramedModal* frame_;
    QScrollArea* body_;
    QWidget* footer_;
    std::vector<QWidget*> rows_;
};

} // namespace zv
