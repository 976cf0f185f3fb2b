#pragma once
// The browser's detail column for the selected entry: name and favourite star, tags, the
// compile status, the description and facts, and "Add to Track" at the bottom.
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace zv {

class PluginBrowserView;

class PluginDetailPanel : public QWidget {
    Q_OBJECT
public:
    explicit PluginDetailPanel(PluginBrowserView& browser, QWidget* parent = nullptr);

    // Re-reads the selection and favourites.
    void reload();
    QAbstractButton* addButton() const { return add_; }
    QLabel* message() const { return message_; }
    QRectF starRect() const;
    // The texts shown, for tests: name, tags, status line, fact values.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    PluginBrowserView& browser_;
    QAbstractButton* add_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace zv
