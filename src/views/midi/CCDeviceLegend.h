#pragma once
// One small icon per controller brand that has at least one control bound for an instrument, in
// the colour of that brand's first zone with a bound control. Shows nothing and takes no space
// when no brand has one.
#include <QColor>
#include <QWidget>

#include "state/EngineTypes.h"

namespace zv {

class CCDeviceLegend : public QWidget {
public:
    struct BrandEntry {
        QString name;
        QString icon; // a symbol name
        QColor color;
    };

    explicit CCDeviceLegend(const InstrumentMode& mode, QWidget* parent = nullptr);

    void setMode(const InstrumentMode& mode);
    // The brands shown, read from the mode's map at each call.
    std::vector<BrandEntry> activeBrands() const;
    static QString iconFor(const QString& brand);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    InstrumentMode mode_;
};

} // namespace zv
