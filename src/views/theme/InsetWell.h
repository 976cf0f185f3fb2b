#pragma once
// A recessed area that holds other widgets: an optional fill and border under them and the
// control, slot or LCD inset over them.
#include <QWidget>

#include <optional>

#include "views/theme/ZelvarColors.h"

namespace zv {

class InsetWell : public QWidget {
    Q_OBJECT
public:
    enum class Kind { control, slot, lcd };

    InsetWell(Kind kind, qreal cornerRadius, QWidget* parent = nullptr);

    void setFill(std::optional<ColorRef> fill);
    void setBorder(std::optional<ColorRef> border, qreal width = 1);
    Kind kind() const { return kind_; }

    // The inset of a kind over `r` (the helpers of ZelvarEffects by kind).
    static void paintInset(QPainter& p, const QRectF& r, Kind kind, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    qreal cornerRadius_;
    std::optional<ColorRef> fill_;
    std::optional<ColorRef> border_;
    qreal borderWidth_ = 1;
};

} // namespace zv
