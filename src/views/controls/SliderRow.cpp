#include "views/controls/SliderRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "views/controls/HorizontalSlider.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QLabel* makeLabel(const QString& text, qreal size, QFont::Weight weight, const QColor& color, int width,
                  Qt::Alignment align, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ZelvarFonts::system(size, weight, FontDesign::monospaced));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setFixedWidth(width);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

SliderRow::SliderRow(const QString& label, double min, double max, const Look& look, QWidget* parent)
    : QWidget(parent), min_(min), max_(max)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look.spacing);
    row->addWidget(makeLabel(label, look.labelSize, QFont::Medium, look.label, look.labelWidth, Qt::AlignLeft, this));
    slider_ = new HorizontalSlider(label, this);
    slider_->setTint(look.tint);
    row->addWidget(slider_, 1);
    readout_ = makeLabel({}, look.readoutSize, look.readoutWeight, look.readout, look.readoutWidth, Qt::AlignRight, this);
    row->addWidget(readout_);
    connect(slider_, &HorizontalSlider::edited, this, [this](float pos) { emit edited(valueAt(pos)); });
}

void SliderRow::setMapping(std::function<double(double)> toValue, std::function<double(double)> toPosition)
{
    toValue_ = std::move(toValue);
    toPosition_ = std::move(toPosition);
}

double SliderRow::valueAt(double position) const
{
    const double p = std::clamp(position, 0.0, 1.0);
    return toValue_ ? toValue_(p) : min_ + (max_ - min_) * p;
}

void SliderRow::setValue(double v)
{
    const double pos = toPosition_ ? toPosition_(v) : (max_ > min_ ? (v - min_) / (max_ - min_) : 0);
    slider_->setValue(static_cast<float>(std::clamp(pos, 0.0, 1.0)));
}

void SliderRow::setReadout(const QString& text) { readout_->setText(text); }

QString SliderRow::readout() const { return readout_->text(); }

} // namespace zv
