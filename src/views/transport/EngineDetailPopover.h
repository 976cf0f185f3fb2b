#pragma once
// The content of the sound-source badge's popover: "AUDIO ENGINE", the path with its colour
// bar, label and description, the instrument and the path, and, while an instrument slot is
// active, the button that opens the DSP register reference.
#include <QWidget>

#include <string>

#include "state/EngineTypes.h"

class QAbstractButton;

namespace zv {

struct EngineDetail {
    AudioPathType path = AudioPathType::main;
    std::string label;
    std::string instrument;
    bool vcpuActive = false;
    bool operator==(const EngineDetail&) const = default;
};

class EngineDetailPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal contentWidth = 240;

    explicit EngineDetailPopover(QWidget* parent = nullptr);

    void setDetail(const EngineDetail& detail);
    const EngineDetail& detail() const { return detail_; }
    QAbstractButton* registersButton() const { return registers_; }
    // Whether the register reference can be opened here (a sheet for it is installed).
    void setRegistersAvailable(bool available);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void registersRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    qreal registersTop() const;

    EngineDetail detail_;
    QAbstractButton* registers_;
};

} // namespace zv
