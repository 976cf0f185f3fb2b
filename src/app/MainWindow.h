#pragma once
#include <QMainWindow>

#include "app/MenuCommands.h"

namespace zv {

class EngineState;

// The application's single main window: its menus and its content. The main view arrives
// through setContent; until then the window shows an empty placeholder. It announces when its
// content is first shown and when it goes away, which the application turns into engine start
// and shutdown.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(EngineState& state, MenuCommands::Hooks hooks = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    EngineState& state() const { return state_; }
    MenuCommands& commands() const { return *commands_; }

    // Replaces the window's content (the window owns it from now on).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

signals:
    // Once, when the content is first shown.
    void contentAppeared();
    // Once, when the window closes or is destroyed after its content appeared.
    void contentDisappeared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void appeared();
    void disappeared();

    EngineState& state_;
    MenuCommands* commands_ = nullptr;
    QWidget* content_ = nullptr;
    bool appeared_ = false;
    bool disappeared_ = false;
};

} // namespace zv
