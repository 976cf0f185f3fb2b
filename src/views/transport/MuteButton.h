#pragma once
// The master mute of the toggles row: a 14-point loudspeaker whose waves follow the master
// level, greyed with a cross while muted.
#include "views/transport/BarButton.h"

namespace zv {

class MuteButton : public BarButton {
    Q_OBJECT
public:
    explicit MuteButton(QWidget* parent = nullptr);

    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    void setLevel(float level);
    // The level the speaker shows: 0 while muted.
    float shownLevel() const { return muted_ ? 0.0f : level_; }
    QColor iconColor() const;

protected:
    void paintFace(QPainter& p, const QRectF& face) override;
    QRectF hintRect(const QRectF& face, const QString& hint) const override;

private:
    bool muted_ = false;
    float level_ = 0;
};

} // namespace zv
