#include "views/instruments/arp/shared/ArpControls.h"

#include <QBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "views/controls/HorizontalSlider.h"

namespace zv {

SliderRow* ArpControls::slider(QBoxLayout* col, const QString& label, const std::string& key, double min,
                               double max, const SliderRow::Look& look, std::function<QString(double)> readout,
                               double scale)
{
    auto* row = new SliderRow(label, min, max, look);
    QObject::connect(row, &SliderRow::edited, row, [this, key, scale](double v) {
        ed_.set(key, v / scale);
        changed();
    });
    add([this, row, key, scale, readout] {
        const double v = ed_.value(key);
        row->setValue(v * scale);
        row->setReadout(readout(v));
    });
    col->addWidget(row);
    rows_[label] = row;
    return row;
}

arpkit::ChipGroup ArpControls::chips(QBoxLayout* col, const QString& caption, qreal captionSize,
                                     const QColor& captionColor, const QStringList& labels, const std::string& key,
                                     const ChipButton::Look& look, bool force, int spacing)
{
    QBoxLayout* into = col;
    if (!caption.isEmpty()) {
        auto row = arpkit::controlRow(caption, captionSize, captionColor, spacing);
        col->addWidget(row.widget);
        into = row.content;
    }
    auto group = arpkit::chipGroup(into, labels, look, [this, key, force](int i) {
        ed_.set(key, i, force);
        changed();
    });
    add([this, group, key] { group.select(int(ed_.value(key))); });
    chips_[caption] = group;
    return group;
}

double ArpControls::stepped(double min, double max, double step, double position)
{
    const double v = min + (max - min) * std::clamp(position, 0.0, 1.0);
    if (step <= 0) return v;
    return std::clamp(min + std::round((v - min) / step) * step, min, max);
}

ArpControls::Section ArpControls::section(QBoxLayout* col, const std::string& key, double min, double max,
                                          double step, std::function<QString(double)> text, qreal fontSize,
                                          QFont::Weight weight, const QColor& color, const QColor& tint, int width)
{
    QLabel* label = arpkit::text({}, fontSize, weight, color);
    label->setAlignment(Qt::AlignCenter);
    auto* slider = new HorizontalSlider(QString::fromStdString(key));
    slider->setTint(tint);
    slider->setFixedWidth(width);
    slider->setFixedHeight(16);
    QObject::connect(slider, &HorizontalSlider::edited, slider, [this, key, min, max, step](float pos) {
        ed_.set(key, stepped(min, max, step, pos));
        changed();
    });
    add([this, label, slider, key, min, max, text] {
        const double v = ed_.value(key);
        label->setText(text(v));
        slider->setValue(float(max > min ? (v - min) / (max - min) : 0));
    });
    auto* box = new QVBoxLayout;
    box->setSpacing(8);
    box->addWidget(label, 0, Qt::AlignHCenter);
    box->addWidget(slider, 0, Qt::AlignHCenter);
    col->addLayout(box);
    sections_[key] = {label, slider};
    return {label, slider};
}

void ArpControls::refresh() const
{
    for (const auto& r : refreshers_) r();
}

SliderRow* ArpControls::sliderRow(const QString& label) const
{
    auto it = rows_.find(label);
    return it == rows_.end() ? nullptr : it->second;
}

ChipButton* ArpControls::chip(const QString& caption, int index) const
{
    auto it = chips_.find(caption);
    if (it == chips_.end() || index < 0 || index >= int(it->second.chips.size())) return nullptr;
    return it->second.chips[size_t(index)];
}

HorizontalSlider* ArpControls::sectionSlider(const std::string& key) const
{
    auto it = sections_.find(key);
    return it == sections_.end() ? nullptr : it->second.slider;
}

QLabel* ArpControls::sectionLabel(const std::string& key) const
{
    auto it = sections_.find(key);
    return it == sections_.end() ? nullptr : it->second.label;
}

} // namespace zv
