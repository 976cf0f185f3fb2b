#pragma once
// What the editor shows with no file: the idle scope behind everything and, in front, the
// import prompt ("Load audio", "import from Files", the formats) while no instrument sounds,
// or the scope panel (copy, math, statistics, formula lines) while one does.
#include <QWidget>

namespace zv {

class EngineState;
class WaveformEditorView;
class EditorButton;

class IdleStateView : public QWidget {
    Q_OBJECT
public:
    explicit IdleStateView(WaveformEditorView& editor);
    void sync();

    EditorButton* loadButton() const { return load_; }
    EditorButton* finderButton() const { return finder_; }
    EditorButton* copyChip() const { return copy_; }
    EditorButton* mathChip() const { return math_; }
    // "512f  pk:0.250  rms:0.088  mg:0.80  g:0.70", or empty below one frame.
    static QString statsLine(const EngineState& e);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void place();

    WaveformEditorView& editor_;
    EditorButton *load_ = nullptr, *finder_ = nullptr, *copy_ = nullptr, *math_ = nullptr;
};

} // namespace zv
