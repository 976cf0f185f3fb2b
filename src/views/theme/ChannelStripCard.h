#pragma once
// The card a mixer channel strip sits on: a small rounded card that brightens its outline
// while the pointer is over it and is tinted differently for the master strip. Its drop
// shadow is painted by its parent.
#include <QWidget>

namespace zv {

class ChannelStripCard : public QWidget {
    Q_OBJECT
public:
    explicit ChannelStripCard(bool isMaster = false, QWidget* parent = nullptr);

    void setMaster(bool master);
    bool isMaster() const { return master_; }
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QWidget* overlay_;
    bool master_;
    bool hovered_ = false;
};

} // namespace zv
