#pragma once
// A panel across the whole content area that still keeps the loaded file in view: the panel in
// the upper seven tenths, then a thin accent line, the playable pitch strip and a waveform
// editor, all on the layer's background. The full-height form has the panel over the whole
// area and nothing below it. The pitch strip and the editor live as long as the layer: moving
// between two ids of one layer replaces only the panel.
#include <QWidget>

#include "views/main/PanelRoute.h"

namespace zv {

class PanelHost;

class PanelOverWaveform : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal panelShare = 0.7;
    static constexpr qreal dividerHeight = 1;
    static constexpr qreal pitchStripHeight = 24;
    static constexpr qreal minEditorHeight = 40;

    PanelOverWaveform(LayerContainer kind, ColorRef background, QWidget* parent = nullptr);

    struct Rows {
        QRectF panel, divider, pitchStrip, editor;
    };
    // The rows in a container of `size`. Below a height of 216⅔ the editor keeps its 40 points
    // and the rows reach past the bottom edge.
    static Rows rows(QSizeF size, LayerContainer kind = LayerContainer::overWaveform);

    LayerContainer kind() const { return kind_; }
    const ColorRef& background() const { return background_; }
    PanelHost* content() const { return content_; }
    // Takes the pitch strip and the editor (either may be missing: the row stays empty).
    void setPitchStrip(QWidget* strip);
    void setWaveformEditor(QWidget* editor);
    QWidget* pitchStrip() const { return pitchStrip_; }
    QWidget* waveformEditor() const { return editor_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();
    void adopt(QWidget*& slot, QWidget* w);

    LayerContainer kind_;
    ColorRef background_;
    PanelHost* content_;
    QWidget* pitchStrip_ = nullptr;
    QWidget* editor_ = nullptr;
};

} // namespace zv
