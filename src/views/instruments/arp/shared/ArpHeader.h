#pragma once
// The header of the arpeggiator editors: the title with its badges and a subtitle at the left,
// the tempo box at the right (hidden for editors without a tempo).
#include <QColor>
#include <QWidget>

#include <vector>

namespace zv {

class TempoStepper;

class ArpHeader : public QWidget {
    Q_OBJECT
public:
    struct Badge {
        QString text;
        QColor color, fill;
        bool operator==(const Badge&) const = default;
    };
    struct Look {
        QColor title, subtitle, background;
        qreal titleSize = 12, subtitleSize = 9;
    };
    ArpHeader(const QString& title, const Look& look, bool tempo, QWidget* parent = nullptr);

    void setSubtitle(const QString& text);
    void setBadges(std::vector<Badge> badges);
    QString subtitle() const { return subtitle_; }
    const std::vector<Badge>& badges() const { return badges_; }
    TempoStepper* tempo() const { return tempo_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString title_, subtitle_;
    Look look_;
    std::vector<Badge> badges_;
    TempoStepper* tempo_ = nullptr;
};

} // namespace zv
