#pragma once
// One titled card of the poly synth's sidebar editor: the title line (the symbol in 9-point
// type beside the title in 11-point bold, tracking 1, both in the editor's accent) over the
// card's controls in a column 6 points apart, inset by 8 points, the whole width offered, on a
// rounded secondary-background face. Colours and the theme's font design are read at paint time.
#include <QColor>
#include <QVBoxLayout>
#include <QWidget>

namespace zv {

class RiroDurevSidebarCard : public QWidget {
    Q_OBJECT
public:
    RiroDurevSidebarCard(const QString& title, const QString& icon, QColor accent, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return content_; }
    const QString& title() const { return title_; }
    const QString& icon() const { return icon_; }
    // Where the symbol and the title are drawn.
    QRectF iconRect() const;
    QRectF titleRect() const;

    static constexpr qreal padding = 8, spacing = 6, radius = 4;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont titleFont() const;
    qreal titleHeight() const;
    void placeContent();

    QString title_, icon_;
    QColor accent_;
    QVBoxLayout* content_;
};

} // namespace zv
