#pragma once
// A flat choice button of the instrument panel (shape, filter type, LFO, voice counts, effect
// tabs, engine modes): its text on a rounded face, filled in the selected colour with black (or
// white) text while its choice is current. Clicking emits clicked(); the panel writes the field.
#include <QAbstractButton>
#include <QColor>

namespace zv {

class PanelChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        qreal fontSize = 9;
        QFont::Weight weight = QFont::DemiBold;
        qreal tracking = 0;
        const QColor& (*selectedFill)() = nullptr; // a ZelvarColors accessor
        QColor selectedText = Qt::black;
        const QColor& (*fill)() = nullptr;
        qreal radius = 3;
        qreal verticalPadding = 5;
        QSize fixedSize;         // empty: stretches to an equal share of its row
        bool chrome = false;     // chrome stroke (selected: the fill colour over the hover accent)
        bool tab = false;        // top corners rounded only, selected: surface fill, accent text
        QString icon;            // a line above the text (the engine modes)
    };

    PanelChoiceButton(const QString& text, Style style, QWidget* parent = nullptr);

    void setSelected(bool s);
    bool isSelected() const { return selected_; }
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    Style style_;
    bool selected_ = false;
};

} // namespace zv
