#pragma once
// What the browser sheet and the insert panel both build: a coloured label, the
// frameless search field, and a face with its panel-header row.
#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace zv {

class EffectsKit {
public:
    EffectsKit() = delete;

    static QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
    // A frameless field on a clear background: primary text, the placeholder in the disabled colour.
    static QLineEdit* searchField(const QString& placeholder, qreal fontSize, QWidget* parent);
    // A new face (a column without margins or spacing) under `parent` whose first row is a
    // panel header padded 12 by 6 points; returns the face and fills the two layouts.
    static QWidget* faceWithHeader(QWidget* parent, QVBoxLayout*& column, QHBoxLayout*& headerRow);
};

} // namespace zv
