#include "views/effects/EffectsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "views/theme/PanelHeader.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

QLabel* EffectsKit::label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

QLineEdit* EffectsKit::searchField(const QString& placeholder, qreal fontSize, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setFont(ZelvarFonts::themed(fontSize));
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, ZelvarColors::textPrimary());
    p.setColor(QPalette::PlaceholderText, ZelvarColors::textDisabled());
    field->setPalette(p);
    return field;
}

QWidget* EffectsKit::faceWithHeader(QWidget* parent, QVBoxLayout*& column, QHBoxLayout*& headerRow)
{
    auto* face = new QWidget(parent);
    column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new PanelHeader(face);
    headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 6, 12, 6);
    headerRow->setSpacing(0);
    column->addWidget(header);
    return face;
}

} // namespace zv
