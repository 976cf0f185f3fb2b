#pragma once
// The panel's bound menus and rows of choice buttons, shared by the frame and section files.
#include <QHBoxLayout>

#include "views/controls/MenuPicker.h"
#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/panel/PanelChoiceButton.h"

namespace zv {

template <class E>
MenuPicker* InstrumentPanelView::menu(const char* name, E S::*field)
{
    QStringList items;
    for (const auto& r : panelenum::rawValues<E>()) items << QString::fromStdString(r);
    auto* m = new MenuPicker(items);
    m->setObjectName(QStringLiteral("menu.") + QLatin1String(name));
    connect(m, &MenuPicker::chosen, this, [this, field](const QString& text) {
        if (const auto e = panelenum::fromRaw<E>(text.toStdString())) write(field, *e);
    });
    refreshers_.push_back([this, m, field] { m->setSelection(QString::fromLatin1(panelenum::rawValue(state_.*field))); });
    return m;
}

template <class E>
QWidget* InstrumentPanelView::choiceRow(E S::*field, const char* fieldName, int spacing, const QColor& (*selected)(),
                                        QFont::Weight weight, qreal verticalPadding, qreal fontSize)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (E e : panelenum::allCases<E>()) {
        PanelChoiceButton::Style st;
        st.fontSize = fontSize;
        st.weight = weight;
        st.selectedFill = selected;
        st.verticalPadding = verticalPadding;
        const QString text = QString::fromLatin1(panelenum::rawValue(e));
        auto* b = new PanelChoiceButton(text, st);
        b->setObjectName(QStringLiteral("choice.%1.%2").arg(QLatin1String(fieldName), text));
        connect(b, &QAbstractButton::clicked, this, [this, field, e] { write(field, e); });
        refreshers_.push_back([this, b, field, e] { b->setSelected(state_.*field == e); });
        l->addWidget(b, 1);
    }
    return w;
}

} // namespace zv
