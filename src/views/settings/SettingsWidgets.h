#pragma once
// What the settings window's tabs are built from: the section card, the empty-list line,
// small captions, the labelled engine cell and its LCD readout, the drawn tab icons and a
// plain text button. Colours are theme roles resolved at paint time.
#include <QBoxLayout>
#include <QWidget>

#include <functional>

#include "views/midi/MidiInkLabel.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/ZelvarColors.h"

class QHBoxLayout;

namespace zv {

// A one-line text of the settings window (a MIDI panel label the tests can find by type).
class SettingsText : public MidiInkLabel {
    Q_OBJECT
public:
    using MidiInkLabel::MidiInkLabel;
};

namespace settingsui {

// A text in the system font of `size` in the theme's design (or the given one).
SettingsText* text(const QString& s, qreal size, ThemeColor color, QFont::Weight weight = QFont::Normal,
                   qreal tracking = 0, QWidget* parent = nullptr);
SettingsText* textIn(const QString& s, const QFont& font, std::function<QColor()> color, QWidget* parent = nullptr);
// The placeholder line of an empty list, centred, 16 above and below.
QWidget* emptyMessage(const QString& s);
// A small caption (system 9, textDisabled).
SettingsText* metaLabel(const QString& s);
// A raised text button (REFRESH, MONITOR, APPLY …).
RaisedButton* raisedTextButton(const QString& label, qreal size, ThemeColor color, const QMarginsF& padding,
                               qreal cornerRadius);
// An LCD readout: the text centred on the LCD glass.
QWidget* lcdDisplay(const QString& s);
// A cell of the engine section: its label above its content.
QWidget* engineCell(const QString& label, QWidget* content);
// Removes and deletes (later) every item of a layout.
void clear(QLayout* layout);

} // namespace settingsui

// The card of the MIDI, Mappings and Appearance tabs (and, with its own header, the audio
// tab's device cards): a header row of the title and a trailing widget over the content.
// A rounded row on bgSurface, its contents in a horizontal layout.
class SettingsRowFrame : public QWidget {
public:
    explicit SettingsRowFrame(int vertical = 6, int spacing = 8, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return row_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QHBoxLayout* row_;
};

class SectionCard : public QWidget {
    Q_OBJECT
public:
    enum class Inset { slot, control };
    SectionCard(const QString& title, QWidget* trailing, QWidget* parent = nullptr, Inset inset = Inset::slot);
    QVBoxLayout* content() const { return content_; }
    // The card without a header row of its own (the audio tab's device cards).
    static SectionCard* bare(QWidget* parent = nullptr, Inset inset = Inset::slot);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    explicit SectionCard(QWidget* parent, Inset inset);
    QVBoxLayout* content_;
    Inset inset_;
};

// The 12 × 12 glyph of a settings tab ("audio", "midi", "mappings", "appearance").
class SettingsTabIcon : public QWidget {
public:
    SettingsTabIcon(const QString& tab, QWidget* parent = nullptr);
    void setColor(const QColor& c) { color_ = c; update(); }
    QSize sizeHint() const override { return {12, 12}; }
    static void draw(QPainter& p, const QString& tab, const QSizeF& size, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString tab_;
    QColor color_;
};

} // namespace zv
