#pragma once
// The card every mixer strip sits on: the channel-strip look (tinted for the master), its
// outline brightening while the pointer is over the strip. Strips lay their controls out in
// the column `body()` with the strips' margins of 5, 8, 5 and 6 points and 4 points between.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <initializer_list>
#include <QWidget>

namespace zv {

class EasedFlag;

class MixerStrip : public QWidget {
    Q_OBJECT
public:
    MixerStrip(int width, bool isMaster, QWidget* parent = nullptr);

    bool isHovered() const;
    // The hover look's share while it fades in or out (0...1).
    const EasedFlag& hover() const { return *hover_; }
    QVBoxLayout* body() const { return body_; }
    // A thin bar in the accent colour along the strip's left edge (selection, master).
    void setEdgeBar(bool on);
    // A row of widgets centred in the column with `spacing` between them and a fixed height
    // (0: natural); the widgets keep their own widths.
    QHBoxLayout* addRow(std::initializer_list<QWidget*> widgets, int spacing, int height = 0);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QVBoxLayout* body_;
    bool master_;
    EasedFlag* hover_;
    bool edgeBar_ = false;
};

} // namespace zv
