#pragma once
// The editor's toolbar, 32 points high: the view-mode selector and the gesture-guide button,
// the file's name and format, the clip pitch and rate sliders with their reset, then at the
// right the bend undo, redo and clear (while there are bends), the zoom cluster with the
// vertical gain, the instrument switcher, the current instrument's badge and the import button.
#include <QWidget>

#include <vector>

namespace zv {

class WaveformEditorView;
class EditorButton;
class BendSlider;
class InstrumentSwitchIcon;

class WaveformToolbar : public QWidget {
    Q_OBJECT
public:
    explicit WaveformToolbar(WaveformEditorView& editor);

    // Follows the engine and the editor: what is present, read-outs, enabled states.
    void sync();
    static constexpr int kHeight = 32;

    // The controls, for tests.
    EditorButton* modeButton(int index) const { return modes_[std::size_t(index)]; }
    EditorButton* guideButton() const { return guide_; }
    EditorButton* undoButton() const { return undo_; }
    EditorButton* redoButton() const { return redo_; }
    EditorButton* clearButton() const { return clear_; }
    EditorButton* zoomOutButton() const { return zoomOut_; }
    EditorButton* zoomInButton() const { return zoomIn_; }
    EditorButton* fitButton() const { return fit_; }
    EditorButton* gainButton() const { return gain_; }
    EditorButton* resetButton() const { return reset_; }
    EditorButton* badge() const { return badge_; }
    EditorButton* importButton() const { return import_; }
    BendSlider* pitchSlider() const { return pitch_; }
    BendSlider* rateSlider() const { return rate_; }
    const std::vector<InstrumentSwitchIcon*>& switcher() const { return icons_; }
    QString zoomText() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* divider();
    // Narrow editors: the file name gives way first, then the instrument switcher, then the
    // pitch and rate controls.
    void fitWidth();
    EditorButton* symbolButton(const char* symbol, qreal size, QSize frame, const QString& tip,
                               std::function<void()> action);

    WaveformEditorView& editor_;
    std::vector<EditorButton*> modes_;
    EditorButton *guide_ = nullptr, *fileInfo_ = nullptr, *pitchLabel_ = nullptr, *pitchValue_ = nullptr,
                 *rateLabel_ = nullptr, *rateValue_ = nullptr, *reset_ = nullptr;
    EditorButton *undo_ = nullptr, *redo_ = nullptr, *clear_ = nullptr;
    QWidget* bendDivider_ = nullptr;
    EditorButton *zoomOut_ = nullptr, *zoomReadout_ = nullptr, *zoomIn_ = nullptr, *fit_ = nullptr, *gain_ = nullptr;
    EditorButton *badge_ = nullptr, *import_ = nullptr;
    BendSlider *pitch_ = nullptr, *rate_ = nullptr;
    std::vector<QWidget*> pitchRate_;
    QWidget *modeGroup_ = nullptr, *zoomGroup_ = nullptr, *switcherGroup_ = nullptr;
    std::vector<InstrumentSwitchIcon*> icons_;
};

} // namespace zv
