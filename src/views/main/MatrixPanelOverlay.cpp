#include "views/main/MatrixPanelOverlay.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

#include "views/main/ContentViewState.h"
#include "views/main/FramedModal.h"
#include "views/theme/KeyHintText.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

const std::vector<MatrixItem>& MatrixPanelOverlay::matrixItems() {
    static const std::vector<MatrixItem> items{
        {"audio-library", "audio-library", "Audio Library", "Browse & load audio files", "L"},
        {"universal-synth", "register", "CORE Synth", "Universal synthesis engine", "⌘⇧U"},
        {"rirodurev", "rirodurev", "RiroDurev", "4-voice polyphonic synth", "⌘⇧Y"},
        {"drums", "drums", "Drum Machine", "16-pad drum sequencer", "⌘⇧K"},
        {"sculptor", "sculptor", "Sculptor", "7-stage sound sculptor", "⌘⇧S"},
        {"mixer", "mixer", "Mixer", "Multi-track mixing console", "⌘⇧X"},
        {"master-arp", "master-arp", "Master Arp", "Advanced pattern arpeggiator", "7"},
        {"arcade", "arcade", "Reradi", "Retro sample player", "⌘⇧A"},
        {"fiber", "fiber", "Fiber", "Wavetable synthesizer", "—"},
        {"dezavorora", "dsp", "DezavOrora", "Build custom instruments", "—"},
        {"vintagepoly", "vintagepoly", "Vintage Poly", "Vintage analog polysynth", "—"},
        {"choir", "choir", "Choir", "Choral voice ensemble", "—"},
        {"verududo", "waveform.path.ecg", "VerudUdo", "Meta vocal synthesizer", "—"},
        {"controller", "controller", "Controller", "MIDI controller instrument", "—"},
        {"playground", "function", "Playground", "P-function parameter lab", "—"},
        {"dsp", "dsp", "DSP Lab", "Signal processing lab", "⌘⇧D"},
        {"plugin-browser", "plugin", "Plugin Browser", "Browse effect plugins", "⇧P"},
        {"audio-routing", "speaker-out", "Audio Routing", "Configure audio I/O", "—"},
        {"channel-strip", "channel-strip", "Channel Strip", "Per-channel EQ & comp", "—"},
        {"visualizer", "arch-diagram", "Visualizer", "Architecture diagrams", "—"},
        {"settings", "settings", "Settings", "App preferences", "⌘,"},
    };
    return items;
}

void MatrixPanelOverlay::handleMatrixTap(ContentViewState& view, const MatrixItem& item) {
    view.showMatrixPanel.set(false);
    if (item.id == QLatin1String("plugin-browser")) view.showPluginBrowser.set(true);
    else if (item.id == QLatin1String("settings")) view.showSettings.set(true);
    else view.rightTab.set(item.id.toStdString());
}

MatrixCellView::MatrixCellView(MatrixItem item, QWidget* parent)
    : QAbstractButton(parent), item_(std::move(item)), animation_(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(cellHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(item_.detail);
    animation_->setDuration(120);
    animation_->setEasingCurve(easeOutCurve());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        amount_ = v.toReal();
        update();
    });
}

void MatrixCellView::enterEvent(QEnterEvent*) { hover(true); }
void MatrixCellView::leaveEvent(QEvent*) { hover(false); }

void MatrixCellView::hover(bool on) {
    if (hovered_ == on) return;
    hovered_ = on;
    animation_->stop();
    animation_->setStartValue(amount_);
    animation_->setEndValue(on ? 1.0 : 0.0);
    animation_->start();
    update();
}

void MatrixCellView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Grows to 1.03 about its centre while hovered, within the cell's own rectangle.
    const qreal scale = 1 + 0.03 * amount_;
    const QRectF full(rect());
    const QRectF r = QRectF(QPointF(), full.size() / 1.03);
    p.translate(full.center());
    p.scale(scale, scale);
    p.translate(-r.center());

    const QColor outline = hovered_ ? ZelvarColors::accentPrimary() : ZelvarColors::metalDark();
    p.fillPath(continuousRoundedRect(r, 8), ZelvarColors::bgElevated());
    strokeInside(p, r, 8, 1, outline);

    const QFont nameFont = ZelvarFonts::themed(13, QFont::DemiBold), detailFont = ZelvarFonts::themed(10),
                hotkeyFont = ZelvarFonts::themed(9, QFont::Bold);
    const QFontMetricsF nm(nameFont), dm(detailFont), hm(hotkeyFont);
    const qreal hotkeyH = hm.height() + 4;
    const qreal total = 28 + 6 + nm.height() + 6 + dm.height() + 6 + hotkeyH;
    qreal y = r.center().y() - total / 2;

    const QRectF icon(r.center().x() - 14, y, 28, 28);
    const QColor ink = hovered_ ? ZelvarColors::accentPrimary() : ZelvarColors::textBright();
    if (TabIconCanvas::hasDrawing(item_.icon)) TabIconCanvas::paint(p, icon, item_.icon, ink);
    else SymbolImage::paint(p, icon.adjusted(3, 3, -3, -3), item_.icon, ink);
    y += 28 + 6;

    p.setFont(nameFont);
    p.setPen(ZelvarColors::textBright());
    p.drawText(QRectF(r.left() + 4, y, r.width() - 8, nm.height()), Qt::AlignCenter,
               nm.elidedText(item_.name, Qt::ElideRight, r.width() - 8));
    y += nm.height() + 6;
    p.setFont(detailFont);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(r.left() + 4, y, r.width() - 8, dm.height()), Qt::AlignCenter,
               dm.elidedText(item_.detail, Qt::ElideRight, r.width() - 8));
    y += dm.height() + 6;

    const QString hotkey = keyHintText(item_.hotkey);
    const qreal hw = hm.horizontalAdvance(hotkey) + 12;
    const QRectF capsule(r.center().x() - hw / 2, y, hw, hotkeyH);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(ZelvarColors::metalLight(), 0.15));
    p.drawRoundedRect(capsule, hotkeyH / 2, hotkeyH / 2);
    p.setFont(hotkeyFont);
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(capsule, Qt::AlignCenter, hotkey);
}

MatrixPanelOverlay::MatrixPanelOverlay(ContentViewState& view, Binding<bool> isPresented, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* cells = new QGridLayout(content);
    cells->setContentsMargins(16, 16, 16, 16);
    cells->setSpacing(10);
    const auto& items = matrixItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* cell = new MatrixCellView(items[i], content);
        const MatrixItem item = items[i];
        connect(cell, &QAbstractButton::clicked, this, [&view, item] { handleMatrixTap(view, item); });
        cells->addWidget(cell, int(i / 4), int(i % 4));
        cells_.push_back(cell);
    }
    for (int c = 0; c < 4; ++c) cells->setColumnStretch(c, 1);
    grid_ = FramedModal::scrollingBody(content);

    const FramedModal::Frame frame{cardSize, QStringLiteral("square.grid.4x3.fill"), QStringLiteral("Matrix"),
                                   QStringLiteral("⇧M")};
    frame_ = new FramedModal(frame, grid_, [isPresented] { isPresented.set(false); }, this);
}

} // namespace zv
