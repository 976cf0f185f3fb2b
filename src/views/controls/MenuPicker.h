#pragma once
// A pop-up menu of the instrument panel: the closed face shows the selection (as it stands,
// also when it is not among the items) with an up/down chevron; the menu lists the items with a
// checkmark on the selected one. Choosing an entry emits chosen(text), also for the current one.
// Items the owner cannot act on are listed disabled, with the reason as their tool tip.
#include <QAbstractButton>
#include <QStringList>

class QMenu;

namespace zv {

class MenuPicker : public QAbstractButton {
    Q_OBJECT
public:
    MenuPicker(const QStringList& items, QWidget* parent = nullptr);

    void setSelection(const QString& s);
    const QString& selection() const { return selection_; }
    const QStringList& items() const { return items_; }
    // Items shown but not choosable (none by default), and why.
    void setDisabledItems(const QStringList& items, const QString& reason);
    const QStringList& disabledItems() const { return disabled_; }
    // The menu as it opens: one action per item, the selected one checked.
    QMenu* buildMenu(QWidget* parent) const;

    QSize sizeHint() const override;

signals:
    void chosen(const QString& item);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void open();

    QStringList items_;
    QString selection_;
    QStringList disabled_;
    QString disabledReason_;
};

} // namespace zv
