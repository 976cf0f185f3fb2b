#pragma once
#include <QMainWindow>

namespace zv {

// The application's single main window. Its panels and menu contents arrive with the views.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace zv
