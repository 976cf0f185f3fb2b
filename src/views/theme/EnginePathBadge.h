#pragma once
// The small badge panel headers show beside their title: which audio path of the engine is
// live ("FACTORY" or "MAIN") and what feeds it, in the path's own colour on a faint tint of it.
#include <string>

#include "state/EngineTypes.h"
#include "views/StateView.h"

namespace zv {

struct EnginePathBadgeSnapshot {
    AudioPathType path = AudioPathType::factory;
    std::string label;
    bool operator==(const EnginePathBadgeSnapshot&) const = default;
};

class EnginePathBadge : public StateView<EnginePathBadgeSnapshot> {
public:
    explicit EnginePathBadge(EngineState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    EnginePathBadgeSnapshot read(const EngineState& s) const override;
    void apply(const EnginePathBadgeSnapshot& now, const EnginePathBadgeSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
};

} // namespace zv
