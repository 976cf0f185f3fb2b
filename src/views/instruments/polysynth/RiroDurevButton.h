#pragma once
// The flat buttons of the poly-synth editor (shape buttons, on/off pills, choice buttons, the
// top bar's segments, chips and tabs): a text (and optionally a symbol above or beside it) on a
// rounded face whose fill, border and text colours come from the look for the selected or
// unselected state, read at paint time so theme switches follow. Clicking emits clicked(); the
// editor decides what changes.
#include <QAbstractButton>
#include <QColor>
#include <QMarginsF>

#include <functional>

namespace zv {

class RiroDurevButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Face {
        QColor fill, border, text;
    };
    struct Look {
        qreal fontSize = 8;
        QFont::Weight weight = QFont::Bold;
        QFont::Weight idleWeight = QFont::Bold;
        bool themed = true;             // the theme's font design, else the system one
        QMarginsF padding{6, 2, 6, 2};
        qreal radius = 3;
        qreal border = 0;               // line width drawn inside the face
        QSizeF fixed;                   // empty: from the text
        bool stretch = false;           // takes the width its row offers
        qreal minScale = 1;             // a text too wide shrinks down to this share, then elides
        QString symbol;                 // a symbol name drawn with the text
        qreal symbolSize = 10;
        bool symbolAbove = false;       // else left of the text
        std::function<Face(bool selected)> face;
    };

    RiroDurevButton(const QString& text, Look look, QWidget* parent = nullptr);

    void setSelected(bool s);
    bool selected() const { return selected_; }
    void setLabel(const QString& text);
    void setSymbol(const QString& name);
    Face currentFace() const { return look_.face ? look_.face(selected_) : Face{}; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont labelFont() const;
    Look look_;
    bool selected_ = false;
};

} // namespace zv
