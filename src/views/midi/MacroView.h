#pragma once
// The performance macro panel: up to four macro knobs in a two-column grid. Turning a knob sets
// the macro's value (and so every parameter it targets); clicking a card lists its targets
// below, where targets are added and removed; double-clicking a name renames the macro. The
// macros live in EngineState; the panel keeps only its selection and an open name edit.
#include "views/StateView.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zv {

class MacroKnobCard;
class MacroTargetSection;
class MidiPillButton;

struct MacroViewSnapshot {
    std::vector<PerformanceMacro> macros;
    bool operator==(const MacroViewSnapshot&) const = default;
};

class MacroView : public StateView<MacroViewSnapshot> {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 4;
    static constexpr double kValuePerPoint = 0.005;

    explicit MacroView(EngineState& state, QWidget* parent = nullptr);

    std::optional<int64_t> editingMacroIndex() const { return editing_; }
    std::optional<int64_t> renamingIndex() const { return renaming_; }
    int visibleCards() const;
    MacroKnobCard* card(int index) const;
    // The target section (shown while a card is selected).
    MacroTargetSection* targetSection() const { return targets_; }

    // The card actions (also what clicks do).
    void toggleSelection(int64_t index);
    void beginRename(int64_t index);
    void commitRename(const QString& text);

protected:
    MacroViewSnapshot read(const EngineState& s) const override;
    void apply(const MacroViewSnapshot& now, const MacroViewSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    std::optional<int64_t> editing_;
    std::optional<int64_t> renaming_;
    std::vector<MacroKnobCard*> cards_;
    MacroTargetSection* targets_;
};

// One macro's card: name, knob, percentage and target count.
class MacroKnobCard : public QWidget {
    Q_OBJECT
public:
    MacroKnobCard(MacroView& view, EngineState& state, int index, QWidget* parent);

    void present(const PerformanceMacro& macro, bool selected, bool renaming);
    bool selected() const { return selected_; }
    float value() const { return value_; }
    QString nameText() const;
    QString percentText() const;
    QString targetsText() const;
    QWidget* nameLabel() const;
    QLineEdit* nameField() const { return field_; }
    QWidget* knob() const { return knob_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    MacroView& view_;
    int index_;
    bool selected_ = false;
    float value_ = 0;
    QWidget* name_;
    QLineEdit* field_;
    QWidget* knob_;
    QWidget* percent_;
    QWidget* count_;
};

// The selected macro's targets, with the add and remove buttons.
class MacroTargetSection : public QWidget {
    Q_OBJECT
public:
    MacroTargetSection(EngineState& state, QWidget* parent);

    void present(int64_t macroIndex, const PerformanceMacro& macro);
    MidiPillButton* addButton() const { return add_; }
    // The rows' texts, in order: "Track 0, Param 0", "min: 0.00", "max: 1.00", the output.
    struct RowText {
        QString title, min, max, output;
    };
    std::vector<RowText> rowTexts() const;
    MidiPillButton* removeButton(int row) const;
    bool showsEmptyText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EngineState& state_;
    int64_t macroIndex_ = 0;
    PerformanceMacro macro_;
    MidiPillButton* add_;
    QWidget* empty_;
    QVBoxLayout* rows_;
    std::vector<QWidget*> rowWidgets_;
    std::vector<QUuid> shownIds_;
};

} // namespace zv
