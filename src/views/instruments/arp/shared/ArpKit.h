#pragma once
// Small pieces the arpeggiator editors compose their tabs from: section labels, help texts,
// dividers, a text label in a colour, a row of choice chips, and the scrolling frame of header,
// tab strip and tab pages.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "views/controls/ChipButton.h"

class QBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace zv {

class ArpHeader;
class TabStrip;

namespace arpkit {

QColor grey(qreal white, qreal opacity = 1);
QLabel* text(const QString& s, qreal size, QFont::Weight weight, const QColor& color, qreal tracking = 0);
// A paragraph that wraps, spanning the full width.
QLabel* paragraph(const QString& s, qreal size, const QColor& color);
QWidget* divider(const QColor& color);

// A caption above content, the content laid out in a row.
struct ControlRow {
    QWidget* widget;
    QBoxLayout* content;
};
ControlRow controlRow(const QString& caption, qreal captionSize, const QColor& captionColor, int spacing = 3,
                      qreal tracking = 0.5);

// A row of chips, one per label; clicked(i) runs `choose`. `refresh` checks the chip of `selected()`.
struct ChipGroup {
    std::vector<ChipButton*> chips;
    void select(int index) const;
};
ChipGroup chipGroup(QBoxLayout* into, const QStringList& labels, const ChipButton::Look& look,
                    std::function<void(int)> choose);

// The editor's frame: a scroll area holding the header, a divider, the tab strip, a divider and
// the pages (one per tab), over the editor's background.
struct Frame {
    ArpHeader* header = nullptr;
    TabStrip* tabs = nullptr;
    QStackedWidget* pages = nullptr;
    // Each page's column, to add rows to.
    std::vector<QVBoxLayout*> columns;
    QVBoxLayout* body = nullptr; // for editors without tabs
};
Frame frame(QWidget* editor, ArpHeader* header, const QStringList& tabLabels, const QColor& background,
            const QColor& dividerColor, const QColor& contentFill, const std::vector<int>& pageSpacing,
            QWidget* tabStrip);

} // namespace arpkit
} // namespace zv

namespace zv::arpkit {

// The single page of the chord, drone, random and bass editors: a centred column with 24 pt
// between items, a spacer, the title (18 pt heavy) and tagline (12 pt), a spacer; the caller
// adds its sections; a stretch keeps everything at the top.
QVBoxLayout* simplePage(QWidget* editor, const QString& title, const QString& tagline, const QColor& color,
                        const QColor& dim, const QColor& background);

} // namespace zv::arpkit
