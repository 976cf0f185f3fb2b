#pragma once
// The sound-source badge of the toggles row: which engine is sounding (the factory path of a
// native instrument or the main file path, and the parts that run), or IDLE. A click opens the
// engine detail popover; from there, while an instrument slot is active, the DSP register
// reference opens as a modal sheet. It only reads the engine state.
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "views/StateView.h"
#include "views/transport/EngineDetailPopover.h"

namespace zv {

class Popover;

struct SoundSourceBadgeSnapshot {
    EngineDetail detail;
    bool running = false;
    bool operator==(const SoundSourceBadgeSnapshot&) const = default;
};

class SoundSourceBadge : public StateView<SoundSourceBadgeSnapshot> {
    Q_OBJECT
public:
    // Makes the register reference sheet: a card in `parent`; `dismiss` closes it.
    using SheetFactory = std::function<QWidget*(QWidget* parent, std::function<void()> dismiss)>;

    explicit SoundSourceBadge(EngineState& state, QWidget* parent = nullptr);

    static QColor enginePathColor(AudioPathType path);
    static QString pathDescription(AudioPathType path);
    // The instrument named in the popover.
    static std::string instrumentText(const EngineState& s);

    QString text() const;
    QColor textColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;

    bool showEngineDetail() const { return showEngineDetail_; }
    void setShowEngineDetail(bool show);
    bool showVCPURegistry() const { return showVCPURegistry_; }
    void setShowVCPURegistry(bool show);
    void setRegisterSheet(SheetFactory factory);
    Popover* popover() const { return popover_; }
    EngineDetailPopover* detailView() const { return detailView_; }
    QWidget* registerSheet() const { return sheet_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SoundSourceBadgeSnapshot read(const EngineState& s) const override;
    void apply(const SoundSourceBadgeSnapshot& now, const SoundSourceBadgeSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void openRegisters();

    bool showEngineDetail_ = false;
    bool showVCPURegistry_ = false;
    bool pressed_ = false;
    Popover* popover_ = nullptr;
    EngineDetailPopover* detailView_ = nullptr;
    SheetFactory sheetFactory_;
    QPointer<QWidget> scrim_;
    QPointer<QWidget> sheet_;
};

} // namespace zv
