#pragma once
// The labelled box that gathers a group of tabs in the tab switcher (VOCAL, ARP): the tabs in a
// row over the group's name, on a faint rounded box that takes the shown tab's accent while one
// of its members is shown.
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace zv {

class TabGroupBox : public QWidget {
    Q_OBJECT
public:
    TabGroupBox(const QString& key, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    void addTab(QWidget* tab);
    // The accent of the member shown; absent while none of them is.
    void setSelectedAccent(std::optional<QColor> accent);
    const std::optional<QColor>& selectedAccent() const { return accent_; }
    QColor fillColor() const;
    QColor outlineColor() const;
    QColor labelColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QString key_;
    QHBoxLayout* tabs_;
    std::optional<QColor> accent_;
};

} // namespace zv
