#pragma once
// Small widgets the instrument panel's sections are made of: a line of text in a theme colour
// (read at paint time), a button that paints itself through a function, and the section frames
// (the panel's section padding with its top shine and bottom lines, and the sub-block style).
#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <functional>

namespace zv {

using ColorRole = const QColor& (*)();

class PanelText : public QWidget {
public:
    PanelText(const QString& text, QFont font, ColorRole color, QWidget* parent = nullptr,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColorRole(ColorRole c);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QFont font_;
    ColorRole color_;
    Qt::Alignment align_;
};

class PaintedButton : public QAbstractButton {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    PaintedButton(QSize hint, Painter painter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return hint_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize hint_;
    Painter painter_;
};

class PanelSectionFrame : public QWidget {
public:
    enum class Kind { section, subSection, header };
    PanelSectionFrame(Kind kind, int spacing, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
};

// The panel's caption fonts.
QFont sectionLabelFont();
QFont subLabelFont();
QFont captionFont();
PanelText* sectionLabel(const QString& text);
PanelText* subLabel(const QString& text);
PanelText* caption(const QString& text);

} // namespace zv
