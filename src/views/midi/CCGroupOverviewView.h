#pragma once
// The controller binding overview: the total number of hardware-controller bindings and one card
// per instrument with its bound-controller count and mapping strip. A click on a card makes
// that instrument the active one and switches the window to its editor.
#include <QColor>

#include "views/StateView.h"

class QScrollArea;

namespace zv {

struct CCGroupOverviewSnapshot {
    InstrumentMode::Case mode{};
    bool operator==(const CCGroupOverviewSnapshot&) const = default;
};

class CCGroupOverviewView : public StateView<CCGroupOverviewSnapshot> {
    Q_OBJECT
public:
    struct Instrument {
        const char* label;
        const char* tabId;
        InstrumentMode::Case mode;
        QColor color;
    };
    static const std::vector<Instrument>& instruments();
    static int totalBindings();

    explicit CCGroupOverviewView(EngineState& state, QWidget* parent = nullptr);

    // The cards in table order, and whether a card shows its instrument as the active one.
    QWidget* card(int index) const { return cards_.at(std::size_t(index)); }
    bool cardActive(int index) const;
    QString headerCount() const;
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    CCGroupOverviewSnapshot read(const EngineState& s) const override;
    void apply(const CCGroupOverviewSnapshot& now, const CCGroupOverviewSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    void select(const Instrument& row);

    std::vector<QWidget*> cards_;
    QScrollArea* scroll_;
    QString headerCount_;
};

} // namespace zv
