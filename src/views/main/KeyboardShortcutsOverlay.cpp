#include "views/main/KeyboardShortcutsOverlay.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "views/main/ContentViewState.h"
#include "views/main/FramedModal.h"
#include "views/theme/KeyHintText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal badgePadH = 6, badgePadV = 3, slotMin = 50, rowSpacing = 8;

QFont keyFont() { return ZelvarFonts::themed(10, QFont::Bold); }
QFont descriptionFont() { return ZelvarFonts::themed(10); }

// One row: the key in a badge centred in a slot at least 50 wide, then the description.
class ShortcutRow : public QWidget {
public:
    ShortcutRow(QString key, QString description, QWidget* parent)
        : QWidget(parent), key_(keyHintText(key)), description_(std::move(description)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QSizeF badge = badgeSize();
        const qreal h = std::max(badge.height(), QFontMetricsF(descriptionFont()).height());
        const qreal w = std::max(badge.width(), slotMin) + rowSpacing +
                        QFontMetricsF(descriptionFont()).horizontalAdvance(description_);
        return QSize(int(std::ceil(w)), int(std::ceil(h)));
    }
    QSize minimumSizeHint() const override { return QSize(10, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF badge = badgeSize();
        const qreal slot = std::max(badge.width(), slotMin);
        const QRectF box((slot - badge.width()) / 2, (height() - badge.height()) / 2, badge.width(), badge.height());
        p.fillPath(continuousRoundedRect(box, 3), ZelvarColors::bgInset());
        strokeInside(p, box, 3, 1, ZelvarColors::metalDark());
        p.setFont(keyFont());
        p.setPen(ZelvarColors::accentPrimary());
        p.drawText(box, Qt::AlignCenter, key_);
        p.setFont(descriptionFont());
        p.setPen(ZelvarColors::textSecondary());
        const qreal left = slot + rowSpacing;
        p.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, description_);
    }

private:
    QSizeF badgeSize() const {
        const QFontMetricsF fm(keyFont());
        return QSizeF(fm.horizontalAdvance(key_) + badgePadH * 2, fm.height() + badgePadV * 2);
    }
    QString key_, description_;
};

// "MIDI Keyboard Active" with the key ranges, under the body while the note keyboard is on.
class KeyboardFooter : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(300, int(std::ceil(QFontMetricsF(ZelvarFonts::themed(9)).height())) + 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont active = ZelvarFonts::themed(9, QFont::Medium), ranges = ZelvarFonts::themed(8);
        const QString a = QStringLiteral("MIDI Keyboard Active"), b = QStringLiteral("Z-M = C4-B4, Q-U = C5-B5");
        const qreal wa = QFontMetricsF(active).horizontalAdvance(a), wb = QFontMetricsF(ranges).horizontalAdvance(b);
        const qreal total = 6 + 8 + wa + 8 + wb;
        qreal x = (width() - total) / 2;
        const qreal cy = height() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::midiGreen());
        p.drawEllipse(QRectF(x, cy - 3, 6, 6));
        x += 6 + 8;
        p.setFont(active);
        p.setPen(ZelvarColors::midiGreen());
        p.drawText(QRectF(x, 0, wa + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, a);
        x += wa + 8;
        p.setFont(ranges);
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(x, 0, wb + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, b);
    }
};

} // namespace

const std::vector<std::pair<QString, QString>>& KeyboardShortcutsOverlay::shortcuts() {
    static const std::vector<std::pair<QString, QString>> list{
        {"Space", "Play / Pause"},          {"Return", "Stop"},
        {"R", "Toggle Record"},             {"P", "Punch In/Out"},
        {"I", "Set Punch In"},              {"O", "Set Punch Out"},
        {"L", "Toggle Loop"},               {"K", "Toggle Metronome"},
        {"N", "MIDI Connect/Disconnect"},   {"M", "Mute Selected Track"},
        {"F", "Features Panel"},            {"⇧P", "Plugin Browser"},
        {"⌘I", "Ideas Panel"},              {"⌘⇧N", "Map Pad"},
        {"⌃⇧I", "Issues"},                  {"⌃⇧T", "Test Map"},
        {"⌘O", "Open Audio File"},          {"⌘S", "Save Project"},
        {"⌘E", "Bounce / Export"},          {"⌘Z", "Undo"},
        {"⌘⇧Z", "Redo"},                    {"⌘+", "Zoom In"},
        {"⌘-", "Zoom Out"},                 {"⌘0", "Reset Zoom"},
        {"⌘,", "Settings"},                 {"⌘K", "Toggle MIDI Keyboard"},
        {"⌘/", "Toggle This Overlay"},      {"⌘R", "Rebuild & Relaunch"},
        {"1", "Audio Library"},             {"2", "CORE Synth"},
        {"3", "RiroDurev"},                 {"4", "Choir"},
        {"5", "Voice"},                     {"6", "Fiber"},
        {"8", "Synth Maker"},               {"9", "Arp Editor"},
        {"0", "Sculptor"},                  {"⌘⇧G", "FM Synth"},
        {"⌘⇧H", "String Synth"},            {"⌘⇧J", "Pluck Synth"},
        {"⌘⇧U", "Vintage Poly"},            {"⌘⇧K", "Drum Machine"},
        {"⌘⇧C", "Reradi"},                  {"⌘⇧W", "Mixer"},
        {"⌘⇧R", "Plugin"},                  {"⌘⇧E", "Stems"},
        {"⌘⇧Q", "Channel Strip"},           {"⌘⇧P", "Patterns"},
        {"⌘⇧D", "DSP Lab"},                 {"⇧I", "Instruments"},
        {"⌘⇧S", "Sculptor"},                {"⌘⇧V", "Choir"},
        {"⌘⇧Y", "RiroDurev"},               {"⌘⇧F", "Forth"},
        {"⇧M", "Matrix Panel"},             {"⌘⇧.", "Panel Mode Toggle"},
        {"Esc", "Close Modal"},
    };
    return list;
}

KeyboardShortcutsOverlay::KeyboardShortcutsOverlay(ContentViewState& view, Binding<bool> isPresented, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(20, 20, 20, 20);
    cells->setHorizontalSpacing(16);
    cells->setVerticalSpacing(8);
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    const auto& list = shortcuts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* row = new ShortcutRow(list[i].first, list[i].second, grid);
        cells->addWidget(row, int(i / 2), int(i % 2));
        rows_.push_back(row);
    }
    cells->setRowStretch(int((list.size() + 1) / 2), 1);
    body_ = FramedModal::scrollingBody(grid, Qt::ScrollBarAlwaysOn);
    column->addWidget(body_, 1);

    footer_ = new KeyboardFooter(content);
    column->addWidget(footer_);
    footer_->setVisible(view.midiKeyboardEnabled.get());
    view.midiKeyboardEnabled.binding().onChange(this, [this, &view] { footer_->setVisible(view.midiKeyboardEnabled.get()); });

    const FramedModal::Frame frame{cardSize, QStringLiteral("keyboard"), QStringLiteral("Keyboard Shortcuts"), {}, 0.6};
    frame_ = new FramedModal(frame, content, [isPresented] { isPresented.set(false); }, this);
}

} // namespace zv
