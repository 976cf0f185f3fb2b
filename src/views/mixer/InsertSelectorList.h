#pragma once
// The insert effect selector: "INSERT EFFECT", then, for a loaded slot, "Clear Slot", then the
// eight built-in effects followed by the coming-soon ones (disabled, tagged "soon") in a list
// at most 200 points tall; with a browser to open, "Browse All Effects…" after them.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class MenuRowButton;

class InsertSelectorList : public QWidget {
    Q_OBJECT
public:
    explicit InsertSelectorList(bool slotLoaded, bool canBrowse = false, QWidget* parent = nullptr);

    // Built-in names in their order, then the coming-soon names in ascending order.
    static const std::vector<std::string>& availableInsertEffects();

    // A built-in effect's name, or none for "Clear Slot".
    std::function<void(std::optional<std::string>)> onChoose;
    // "Browse All Effects…": the catalogue browser.
    std::function<void()> onBrowse;

    MenuRowButton* clearRow() const { return clear_; }
    MenuRowButton* browseRow() const { return browse_; }
    const std::vector<MenuRowButton*>& rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MenuRowButton* clear_ = nullptr;
    MenuRowButton* browse_ = nullptr;
    std::vector<MenuRowButton*> rows_;
};

} // namespace zv
