#pragma once
// The strip under the velocity lane while notes are selected: the fields of one selected note
// with the velocity presets, or a summary of several.
#include <QWidget>

#include <array>
#include <vector>

namespace zv {

class PianoRollEditor;

class NotePropertiesStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 56;
    static constexpr std::array<int, 4> kPresets{32, 64, 96, 127};
    struct Field {
        QString label, value, detail;
    };

    NotePropertiesStrip(PianoRollEditor& editor, QWidget* parent = nullptr);
    // The fields shown for the current selection (empty with no selected note present).
    std::vector<Field> fields() const;
    // The preset buttons (only with exactly one selected note).
    QRectF presetRect(std::size_t index) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    qreal fieldsRight() const;
    PianoRollEditor& editor_;
};

} // namespace zv
