#pragma once
#include <QMainWindow>

namespace zv {

class EngineState;

// The application's single main window. Its panels and menu contents arrive with the views.
// The engine starts when the window's content is first shown and stops when it goes away.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(EngineState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    EngineState& state() const { return state_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void contentAppeared();
    void contentDisappeared();

    EngineState& state_;
    QWidget* content_ = nullptr;
    bool appeared_ = false;
    bool disappeared_ = false;
};

} // namespace zv
