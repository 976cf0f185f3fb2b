#pragma once
// The demo button's popover content: "DEMO SEQUENCES" over a scrolling list of every built-in
// sequence, each with its description and length. Choosing a row hands its sequence on.
#include <QWidget>

#include <functional>
#include <vector>

namespace zv {

struct DemoSequence;
class DemoSequenceRow;

class DemoSequencePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal contentWidth = 280;
    static constexpr int maxListHeight = 320;

    explicit DemoSequencePicker(std::function<void(const DemoSequence&)> choose, QWidget* parent = nullptr);

    const std::vector<DemoSequenceRow*>& rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<DemoSequenceRow*> rows_;
    QWidget* header_;
    QWidget* divider_;
};

} // namespace zv
