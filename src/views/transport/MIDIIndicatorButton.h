#pragma once
// The MIDI input button of the toggles row: a connector icon and an activity dot showing
// whether MIDI input is connected (green) and whether activity is being signalled right now
// (the flash colour). It keeps no connection state; a click only emits clicked().
#include "views/transport/BarButton.h"

class QVariantAnimation;

namespace zv {

class MIDIIndicatorButton : public BarButton {
    Q_OBJECT
public:
    explicit MIDIIndicatorButton(QWidget* parent = nullptr);

    void setMidiFlash(bool flash);
    bool midiFlash() const { return flash_; }
    void setConnected(bool connected);
    bool isConnected() const { return connected_; }

    QColor iconColor() const;
    QColor outlineColor() const;
    // The dot's colour at rest (the flash fades it in and out over 0.1 seconds).
    QColor dotColor() const;
    bool dotHalo() const { return flash_ || connected_; }

protected:
    void paintBeneath(QPainter& p, const QRectF& face) override;
    void paintFace(QPainter& p, const QRectF& face) override;
    QRectF hintRect(const QRectF& face, const QString& hint) const override;

private:
    bool flash_ = false;
    bool connected_ = false;
    qreal dotFlash_ = 0;
    QVariantAnimation* dotAnimation_ = nullptr;
};

} // namespace zv
