#pragma once
// Which hardware controls drive an instrument: one row per controller zone with at least one
// bound controller, naming the brand in the zone's colour and the parameters its controllers
// drive. Read-only; the instrument's controller map is taken once, when the strip is made.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <map>

#include "state/EngineTypes.h"

namespace zv {

class CCMappingStripView : public QWidget {
public:
    struct Row {
        QString label; // the zone's, identifying the row
        QString brand;
        QColor color;
        QStringList names;
    };

    explicit CCMappingStripView(const InstrumentMode& mode, QWidget* parent = nullptr);

    const std::vector<Row>& rows() const { return rows_; }
    static int rowHeight();
    // The names as a row shows them, joined with " · ".
    static QString namesText(const Row& row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    InstrumentMode mode_;
    std::map<uint8_t, uint32_t> ccMap_;
    std::vector<Row> rows_;
};

} // namespace zv
