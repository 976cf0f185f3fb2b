#include "views/waveform/WaveformToolbar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/controls/PaintedWidget.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/transport/TransportView.h"
#include "views/waveform/BendSlider.h"
#include "views/waveform/EditorButton.h"
#include "views/waveform/InstrumentSwitchIcon.h"
#include "views/waveform/ToolbarTexts.h"
#include "views/waveform/WaveformEditorView.h"

namespace zv {

namespace {

QColor bendBlue() { return QColor::fromRgbF(7.0f / 15, 2.0f / 3, 1.0f); }

// A row of controls on a painted background.
class Group : public PaintedWidget {
public:
    Group(Paint paint, QMargins margins, int spacing, QWidget* parent) : PaintedWidget(std::move(paint), parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(margins);
        row->setSpacing(spacing);
    }
    void add(QWidget* w) { static_cast<QHBoxLayout*>(layout())->addWidget(w, 0, Qt::AlignVCenter); }

};

void roundedFill(QPainter& p, const QRectF& r, qreal radius, const QBrush& b)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, b);
}

void roundedStroke(QPainter& p, const QRectF& r, qreal radius, const QPen& pen)
{
    const qreal h = pen.widthF() / 2;
    QPainterPath path;
    path.addRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
    p.strokePath(path, pen);
}

int textWidth(const QFont& f, const QString& s) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(s))); }

} // namespace

WaveformToolbar::WaveformToolbar(WaveformEditorView& editor) : QWidget(&editor), editor_(editor)
{
    setFixedHeight(kHeight);
    EngineState& e = editor_.engineState();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    // View modes.
    auto* modes = new Group(
        [](QPainter& p, const QRectF& r) {
            roundedFill(p, r, 5, ZelvarColors::bgInset());
            roundedStroke(p, r, 5, QPen(withOpacity(Qt::black, 0.3), 1));
            ZelvarEffects::controlInset(p, r, 5);
        },
        QMargins(2, 2, 2, 2), 0, this);
    modeGroup_ = modes;
    for (WaveformViewMode mode : waveformviewmode::allCases()) {
        const QString label = QString::fromLatin1(waveformviewmode::label(mode));
        const QFont font = ZelvarFonts::themed(10, QFont::Medium, 0.3);
        auto* b = new EditorButton(
            QSize(textWidth(font, label) + 16, int(std::ceil(QFontMetricsF(font).height())) + 4),
            [&e, mode, label](QPainter& p, const QRectF& r, bool, bool) {
                const bool selected = e.viewMode.get() == mode;
                if (selected) {
                    QLinearGradient g(r.topLeft(), r.bottomLeft());
                    g.setColorAt(0, withOpacity(ZelvarColors::metalLight(), 0.4));
                    g.setColorAt(1, ZelvarColors::metalDark());
                    roundedFill(p, r, 3, g);
                    QLinearGradient border(r.topLeft(), r.bottomLeft());
                    border.setColorAt(0, withOpacity(ZelvarColors::accentWarm(), 0.3));
                    border.setColorAt(1, withOpacity(ZelvarColors::accentWarm(), 0.1));
                    roundedStroke(p, r, 3, QPen(QBrush(border), 1));
                }
                p.setFont(ZelvarFonts::themed(10, QFont::Medium, 0.3));
                p.setPen(selected ? ZelvarColors::accentWarm() : ZelvarColors::textDisabled());
                p.drawText(r, Qt::AlignCenter, label);
            },
            [&e, mode] { e.viewMode = mode; }, modes);
        modes->add(b);
        modes_.push_back(b);
    }
    row->addWidget(modes);

    guide_ = new EditorButton(
        QSize(18, 18),
        [this](QPainter& p, const QRectF& r, bool, bool) {
            const bool shown = editor_.editorState().showGestureGuide;
            if (shown) roundedFill(p, r, 3, withOpacity(ZelvarColors::metalLight(), 0.3));
            p.setFont(ZelvarFonts::themed(11, QFont::Medium));
            p.setPen(shown ? ZelvarColors::accentWarm() : ZelvarColors::textDisabled());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        },
        [this] { editor_.toggleGestureGuide(); }, this);
    row->addWidget(guide_);
    row->addWidget(divider());

    // File name and format.
    fileInfo_ = new EditorButton(
        QSize(1, 20),
        [&e](QPainter& p, const QRectF& r, bool, bool) {
            if (!e.loadedFileName.get()) return;
            const QString name = QString::fromStdString(*e.loadedFileName.get());
            const QString meta = ToolbarTexts::fileMetadata(e.loadedSampleRate, e.loadedChannels, e.loadedDuration);
            const QFont nameFont = ZelvarFonts::system(11, QFont::DemiBold);
            const QFont metaFont = ZelvarFonts::themed(9);
            const qreal metaW = QFontMetricsF(metaFont).horizontalAdvance(meta);
            if (metaW + 8 > r.width()) {
                // No room for the name: the format alone, cut at its end.
                p.setFont(metaFont);
                p.setPen(ZelvarColors::textDisabled());
                p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(metaFont).elidedText(meta, Qt::ElideRight, r.width()));
                return;
            }
            const qreal nameW = std::max(r.width() - metaW - 8, 0.0);
            const QString shown = QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameW);
            p.setFont(nameFont);
            // Soft glow under the name.
            p.setPen(withOpacity(ZelvarColors::waveformColor(), 0.12));
            for (qreal d : {-1.0, 1.0}) p.drawText(QRectF(r.left() + d, r.top(), nameW, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
            p.setPen(ZelvarColors::waveformColor());
            p.drawText(QRectF(r.left(), r.top(), nameW, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
            p.setFont(metaFont);
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(r.right() - metaW, r.top(), metaW + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, meta);
        },
        nullptr, this);
    row->addWidget(fileInfo_);

    // Pitch and rate.
    auto label = [this](const QString& text) {
        const QFont f = ZelvarFonts::themed(9, QFont::Medium, 0.5);
        return new EditorButton(
            QSize(textWidth(f, text) + 2, 16),
            [text](QPainter& p, const QRectF& r, bool, bool) {
                p.setFont(ZelvarFonts::themed(9, QFont::Medium, 0.5));
                p.setPen(QColor::fromRgbF(0.667f, 0.667f, 0.667f));
                p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text);
            },
            nullptr, this);
    };
    auto value = [this](std::function<QString()> text) {
        return new EditorButton(
            QSize(38, 16),
            [text = std::move(text)](QPainter& p, const QRectF& r, bool, bool) {
                p.setFont(ZelvarFonts::themed(9, QFont::Medium));
                p.setPen(bendBlue());
                p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, text());
            },
            nullptr, this);
    };
    pitchLabel_ = label(QStringLiteral("PITCH"));
    pitch_ = new BendSlider(-24, 24, 0.1, withOpacity(Qt::white, 0.2), bendBlue(),
                            [this] { return editor_.editorState().clipPitch; }, this);
    pitch_->setFixedSize(60, 16);
    connect(pitch_, &BendSlider::edited, this, [this](double v) { editor_.setClipPitch(v); });
    connect(pitch_, &BendSlider::doubleTapped, this, [this, &e] {
        editor_.setClipPitch(0);
        e.setClipPitch(0);
    });
    pitchValue_ = value([this] { return ToolbarTexts::pitchText(editor_.editorState().clipPitch); });
    rateLabel_ = label(QStringLiteral("RATE"));
    rate_ = new BendSlider(0.25, 4, 0.01, withOpacity(Qt::white, 0.2), bendBlue(),
                           [this] { return editor_.editorState().clipStretch; }, this);
    rate_->setFixedSize(60, 16);
    connect(rate_, &BendSlider::edited, this, [this](double v) { editor_.setClipStretch(v); });
    connect(rate_, &BendSlider::doubleTapped, this, [this, &e] {
        editor_.setClipStretch(1);
        e.setClipStretch(1);
    });
    rateValue_ = value([this] { return ToolbarTexts::rateText(editor_.editorState().clipStretch); });
    const QFont rstFont = ZelvarFonts::themed(8, QFont::Bold, 0.5);
    reset_ = new EditorButton(
        QSize(textWidth(rstFont, "RST") + 8, int(std::ceil(QFontMetricsF(rstFont).height())) + 4),
        [](QPainter& p, const QRectF& r, bool, bool) {
            roundedFill(p, r, 3, withOpacity(bendBlue(), 0.15));
            roundedStroke(p, r, 3, QPen(withOpacity(bendBlue(), 0.3), 1));
            p.setFont(ZelvarFonts::themed(8, QFont::Bold, 0.5));
            p.setPen(bendBlue());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("RST"));
        },
        [this] { editor_.resetPitchAndRate(); }, this);
    auto* pitchRow = new QHBoxLayout;
    pitchRow->setSpacing(4);
    for (QWidget* w : {static_cast<QWidget*>(pitchLabel_), static_cast<QWidget*>(pitch_), static_cast<QWidget*>(pitchValue_)})
        pitchRow->addWidget(w);
    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing(4);
    for (QWidget* w : {static_cast<QWidget*>(rateLabel_), static_cast<QWidget*>(rate_), static_cast<QWidget*>(rateValue_)})
        rateRow->addWidget(w);
    auto* pr = new QHBoxLayout;
    pr->setSpacing(10);
    pr->addLayout(pitchRow);
    pr->addLayout(rateRow);
    pr->addWidget(reset_);
    row->addLayout(pr);
    pitchRate_ = {pitchLabel_, pitch_, pitchValue_, rateLabel_, rate_, rateValue_};
    row->addStretch(1);

    // Bend undo, redo, clear.
    auto bendButton = [this](const char* symbol, std::function<bool()> enabled, bool warm, std::function<void()> act) {
        return new EditorButton(
            QSize(20, 18),
            [symbol, enabled, warm](QPainter& p, const QRectF& r, bool, bool) {
                const QColor c = !enabled() ? ZelvarColors::textDisabled()
                                 : warm     ? ZelvarColors::accentWarm()
                                            : ZelvarColors::textPrimary();
                const qreal s = SymbolImage::sideFor(10);
                SymbolImage::paint(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), symbol, c);
            },
            [enabled, act = std::move(act)] {
                if (enabled()) act();
            },
            this);
    };
    undo_ = bendButton("arrow.uturn.backward", [&e] { return e.canUndoBend(); }, false, [&e] { (void)e.undoBend(); });
    redo_ = bendButton("arrow.uturn.forward", [&e] { return e.canRedoBend(); }, false, [&e] { (void)e.redoBend(); });
    clear_ = bendButton("xmark.circle", [&e] { return !e.vuzuVedaPoints.get().empty(); }, true, [&e] { e.clearAllBends(); });
    auto* bends = new QHBoxLayout;
    bends->setSpacing(4);
    bends->addWidget(undo_);
    bends->addWidget(redo_);
    bends->addWidget(clear_);
    row->addLayout(bends);
    bendDivider_ = divider();
    row->addWidget(bendDivider_);

    // Zoom cluster.
    auto* zoom = new Group(
        [](QPainter& p, const QRectF& r) {
            roundedFill(p, r, 3, ZelvarColors::bgInset());
            roundedStroke(p, r, 3, QPen(withOpacity(Qt::black, 0.2), 1));
            ZelvarEffects::slotInset(p, r, 3);
        },
        QMargins(4, 2, 4, 2), 3, this);
    zoomGroup_ = zoom;
    zoomOut_ = symbolButton("minus.magnifyingglass", 10, QSize(20, 20), QStringLiteral("Zoom out (-)"),
                            [&e] { e.setZoom(std::max(e.zoom / 1.5f, EngineState::kMinZoom)); });
    zoomReadout_ = new EditorButton(
        QSize(64, 20),
        [this](QPainter& p, const QRectF& r, bool, bool) {
            p.setFont(ZelvarFonts::themed(9));
            p.setPen(ZelvarColors::metalLight());
            p.drawText(r, Qt::AlignCenter, zoomText());
        },
        nullptr, zoom);
    zoomIn_ = symbolButton("plus.magnifyingglass", 10, QSize(20, 20), QStringLiteral("Zoom in (+)"),
                           [&e] { e.setZoom(std::min(e.zoom * 1.5f, EngineState::kMaxZoom)); });
    fit_ = symbolButton("arrow.left.and.right", 9, QSize(20, 20), QStringLiteral("Fit to view (0)"), [&e] {
        e.setZoom(1);
        e.setScrollOffset(0);
    });
    auto* sep = new EditorButton(QSize(1, 12), [](QPainter& p, const QRectF& r, bool, bool) { p.fillRect(r, ZelvarColors::metalDark()); },
                                 nullptr, zoom);
    gain_ = new EditorButton(
        QSize(40, 20),
        [&e](QPainter& p, const QRectF& r, bool, bool) {
            const QColor c = e.verticalGain.get() != 1 ? ZelvarColors::accentWarm() : ZelvarColors::metalLight();
            const QString text = ToolbarTexts::gainText(e.verticalGain);
            const QFont f = ZelvarFonts::themed(9);
            const qreal s = SymbolImage::sideFor(8), tw = QFontMetricsF(f).horizontalAdvance(text);
            const qreal x0 = r.center().x() - (s + 2 + tw) / 2;
            SymbolImage::paint(p, QRectF(x0, r.center().y() - s / 2, s, s), "arrow.up.and.down", c);
            p.setFont(f);
            p.setPen(c);
            p.drawText(QRectF(x0 + s + 2, r.top(), tw + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        },
        [&e] { e.verticalGain = 1.0f; }, zoom);
    ZelvarEffects::tooltip(gain_, QStringLiteral("Vertical gain (Option+Scroll, click to reset)"));
    for (QWidget* w : {static_cast<QWidget*>(zoomOut_), static_cast<QWidget*>(zoomReadout_), static_cast<QWidget*>(zoomIn_),
                       static_cast<QWidget*>(fit_), static_cast<QWidget*>(sep), static_cast<QWidget*>(gain_)})
        zoom->add(w);
    row->addWidget(zoom);
    row->addWidget(divider());

    // Instrument switcher.
    auto* switcher = new Group(
        [](QPainter& p, const QRectF& r) {
            roundedFill(p, r, 5, withOpacity(Qt::black, 0.5));
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, withOpacity(Qt::white, 0.06));
            g.setColorAt(0.5, withOpacity(Qt::white, 0.02));
            g.setColorAt(1, withOpacity(Qt::white, 0.06));
            roundedStroke(p, r, 5, QPen(QBrush(g), 0.5));
        },
        QMargins(2, 2, 2, 2), 1, this);
    switcherGroup_ = switcher;
    for (const auto& item : ToolbarTexts::switcherItems) {
        auto* icon = new InstrumentSwitchIcon(e, item.tabId, QString::fromLatin1(item.icon), QString::fromLatin1(item.shortLabel),
                                              editor_.rightTab(), editor_.panelMode(), switcher);
        switcher->add(icon);
        icons_.push_back(icon);
    }
    row->addWidget(switcher);

    // The current instrument's badge.
    badge_ = new EditorButton(
        QSize(40, 18),
        [this, &e](QPainter& p, const QRectF& r, bool hovered, bool) {
            const QColor accent = TransportView::switcherAccentColor(ToolbarTexts::instrumentTabId(e.forthInstrument));
            roundedFill(p, r, 3, withOpacity(accent, hovered ? 0.12 : 0.06));
            roundedStroke(p, r, 3, QPen(withOpacity(accent, hovered ? 0.3 : 0.15), 0.5));
            p.setFont(ZelvarFonts::themed(9, QFont::DemiBold, 0.5));
            p.setPen(hovered ? accent : withOpacity(accent, 0.8));
            p.drawText(r, Qt::AlignCenter, ToolbarTexts::instrumentLabel(e.forthInstrument));
            (void)this;
        },
        [this, &e] { editor_.rightTab().set(ToolbarTexts::instrumentTabId(e.forthInstrument)); }, this);
    badge_->setHoverHandler([this](bool h) { editor_.editorState().importButtonHovered = h; });
    row->addWidget(badge_);

    import_ = new EditorButton(
        QSize(22, 22),
        [](QPainter& p, const QRectF& r, bool hovered, bool) {
            if (hovered) roundedFill(p, r, 3, withOpacity(ZelvarColors::accentWarm(), 0.06));
            const qreal s = SymbolImage::sideFor(11);
            SymbolImage::paint(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), "arrow.down.doc",
                               hovered ? ZelvarColors::accentWarm() : ZelvarColors::textDisabled());
        },
        [this] { editor_.openFromFinder(); }, this);
    import_->setHoverHandler([this](bool h) { editor_.editorState().finderImportHovered = h; });
    ZelvarEffects::tooltip(import_, QStringLiteral("Import audio file"));
    row->addWidget(import_);
    sync();
}

QWidget* WaveformToolbar::divider()
{
    return new EditorButton(
        QSize(1, 14),
        [](QPainter& p, const QRectF& r, bool, bool) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, Qt::transparent);
            g.setColorAt(0.5, ZelvarColors::metalDark());
            g.setColorAt(1, Qt::transparent);
            p.fillRect(r, g);
        },
        nullptr, this);
}

EditorButton* WaveformToolbar::symbolButton(const char* symbol, qreal size, QSize frame, const QString& tip,
                                            std::function<void()> action)
{
    auto* b = new EditorButton(
        frame,
        [symbol, size](QPainter& p, const QRectF& r, bool, bool) {
            const qreal s = SymbolImage::sideFor(size);
            SymbolImage::paint(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), symbol, ZelvarColors::metalLight());
        },
        std::move(action), zoomGroup_);
    ZelvarEffects::tooltip(b, tip);
    return b;
}

QString WaveformToolbar::zoomText() const
{
    const EngineState& e = editor_.engineState();
    return ToolbarTexts::zoomReadout(editor_.hasContent(), editor_.samplesPerPixel(), e.zoom);
}

void WaveformToolbar::sync()
{
    EngineState& e = editor_.engineState();
    const WaveformEditorState& s = editor_.editorState();
    const bool bends = !e.vuzuVedaPoints.get().empty() || e.canUndoBend();
    for (QWidget* w : {static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_), static_cast<QWidget*>(clear_), bendDivider_})
        w->setVisible(bends);
    reset_->setVisible(s.clipPitch != 0 || s.clipStretch != 1);
    badge_->setVisible(e.forthInstrument != ForthInstrument::none);
    const QString label = ToolbarTexts::instrumentLabel(e.forthInstrument);
    badge_->setFixedFaceSize(QSize(textWidth(ZelvarFonts::themed(9, QFont::DemiBold, 0.5), label) + 12, 18));
    // File info: as wide as its texts.
    if (e.loadedFileName.get()) {
        const QString meta = ToolbarTexts::fileMetadata(e.loadedSampleRate, e.loadedChannels, e.loadedDuration);
        const int w = std::min(textWidth(ZelvarFonts::system(11, QFont::DemiBold), QString::fromStdString(*e.loadedFileName.get())), 220) +
                      8 + textWidth(ZelvarFonts::themed(9), meta) + 2;
        fileInfo_->setFixedFaceSize(QSize(w, 20));
        fileInfo_->setMinimumWidth(0);
        fileInfo_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        fileInfo_->show();
    } else {
        fileInfo_->hide();
    }
    const QFont gf = ZelvarFonts::themed(9);
    gain_->setFixedFaceSize(QSize(std::max(28, int(SymbolImage::sideFor(8)) + 2 + textWidth(gf, ToolbarTexts::gainText(e.verticalGain)) + 4), 20));
    zoomReadout_->setFixedFaceSize(QSize(std::max(64, textWidth(gf, zoomText()) + 4), 20));
    for (InstrumentSwitchIcon* icon : icons_)
        icon->setActive(ToolbarTexts::instrumentIsActive(icon->tabId(), e.forthInstrument, e.instrumentMode.kind));
    fitWidth();
    for (QWidget* w : findChildren<QWidget*>()) w->update();
    update();
}

void WaveformToolbar::fitWidth()
{
    switcherGroup_->show();
    for (QWidget* w : pitchRate_) w->show();
    const auto fits = [this] {
        // The nested rows keep their sizes cached until told.
        for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
        layout()->invalidate();
        return layout()->minimumSize().width() <= width();
    };
    if (fits()) return;
    switcherGroup_->hide();
    if (fits()) return;
    for (QWidget* w : pitchRate_) w->hide();
}

void WaveformToolbar::resizeEvent(QResizeEvent*) { fitWidth(); }

void WaveformToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, ZelvarColors::bgElevated());
    g.setColorAt(1, ZelvarColors::bgPanel());
    p.fillRect(r, g);
    p.fillRect(QRectF(0, r.height() - 1, r.width(), 1), withOpacity(Qt::black, 0.4));
    ZelvarEffects::shineTop(p, r, 0.04, 0);
    QLinearGradient line(r.topLeft(), r.topRight());
    line.setColorAt(0, Qt::transparent);
    line.setColorAt(0.5, withOpacity(ZelvarColors::waveformColor(), 0.08));
    line.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, r.height() - 1, r.width(), 1), line);
}

} // namespace zv
