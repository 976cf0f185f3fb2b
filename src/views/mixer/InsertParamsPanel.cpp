#include "views/mixer/InsertParamsPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "state/EffectParamAdapter.h"
#include "state/EngineState.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MenuPicker.h"
#include "views/mixer/InsertParamSlider.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/RuleLine.h"
#include "views/mixer/StripText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr float kMinHz = 20, kMaxHz = 20000, kMinQ = 0.1f, kMaxQ = 10, kMaxGainDb = 24;

double clampedPosition(double p) { return std::isnan(p) ? 0.5 : std::clamp(p, 0.0, 1.0); }

double roundTo(double v, double step) { return std::round(v / step) * step; }

// The filter settings last given to each position, by chain (-1: the master chain) and slot,
// for as long as the application runs.
using FilterKey = std::pair<int64_t, int>;
std::map<FilterKey, InsertFilterSettings>& filterMemory()
{
    static std::map<FilterKey, InsertFilterSettings> memory;
    return memory;
}

FilterKey filterKey(std::optional<uint32_t> owner, int slot) { return {owner ? int64_t(*owner) : -1, slot}; }

bool isFilterEffect(const std::string& name)
{
    const auto def = EngineState::insertDef(name);
    return def && def->efxName == "EFX-BIQUAD";
}

QFont rowFont() { return ZelvarFonts::themed(8, QFont::Medium); }

} // namespace

float InsertFilterSettings::frequencyAt(double position)
{
    const double hz = kMinHz * std::pow(double(kMaxHz / kMinHz), clampedPosition(position));
    const double step = hz < 100 ? 0.1 : hz < 1000 ? 1 : hz < 10000 ? 10 : 100;
    return float(std::clamp(roundTo(hz, step), double(kMinHz), double(kMaxHz)));
}

double InsertFilterSettings::positionOfFrequency(float hz)
{
    if (std::isnan(hz)) return 0.5;
    return std::log(std::clamp(double(hz), double(kMinHz), double(kMaxHz)) / kMinHz) / std::log(double(kMaxHz / kMinHz));
}

float InsertFilterSettings::gainAt(double position)
{
    return float(roundTo(-kMaxGainDb + 2 * kMaxGainDb * clampedPosition(position), 0.1));
}

double InsertFilterSettings::positionOfGain(float dB)
{
    if (std::isnan(dB)) return 0.5;
    return std::clamp((double(dB) + kMaxGainDb) / (2 * kMaxGainDb), 0.0, 1.0);
}

float InsertFilterSettings::qAt(double position)
{
    const double q = kMinQ * std::pow(double(kMaxQ / kMinQ), clampedPosition(position));
    return float(std::clamp(roundTo(q, 0.01), double(kMinQ), double(kMaxQ)));
}

double InsertFilterSettings::positionOfQ(float q)
{
    if (std::isnan(q)) return 0.5;
    return std::log(std::clamp(double(q), double(kMinQ), double(kMaxQ)) / kMinQ) / std::log(double(kMaxQ / kMinQ));
}

QString InsertFilterSettings::frequencyText(float hz)
{
    if (!std::isfinite(hz)) return QStringLiteral("--");
    if (hz < 100) return QString::asprintf("%.1f Hz", double(hz));
    if (hz < 1000) return QString::asprintf("%.0f Hz", double(hz));
    if (hz < 10000) return QString::asprintf("%.2f kHz", double(hz) / 1000);
    return QString::asprintf("%.1f kHz", double(hz) / 1000);
}

QString InsertFilterSettings::gainText(float dB)
{
    if (!std::isfinite(dB)) return QStringLiteral("--");
    if (std::fabs(dB) < 0.05f) return QStringLiteral("0.0 dB");
    return QString::asprintf("%+.1f dB", double(dB));
}

QString InsertFilterSettings::qText(float q)
{
    if (!std::isfinite(q)) return QStringLiteral("--");
    return QString::asprintf("%.2f", double(q));
}

const std::vector<FilterShape>& InsertFilterSettings::shapes()
{
    static const std::vector<FilterShape> all{FilterShape::lowPass, FilterShape::highPass,  FilterShape::bandPass,
                                              FilterShape::notch,   FilterShape::peaking,   FilterShape::lowShelf,
                                              FilterShape::highShelf};
    return all;
}

QString InsertFilterSettings::shapeName(FilterShape shape)
{
    switch (shape) {
    case FilterShape::lowPass: return QStringLiteral("Low-pass");
    case FilterShape::highPass: return QStringLiteral("High-pass");
    case FilterShape::bandPass: return QStringLiteral("Band-pass");
    case FilterShape::notch: return QStringLiteral("Notch");
    case FilterShape::peaking: return QStringLiteral("Peaking");
    case FilterShape::lowShelf: return QStringLiteral("Low shelf");
    case FilterShape::highShelf: return QStringLiteral("High shelf");
    }
    return {};
}

std::optional<FilterShape> InsertFilterSettings::shapeNamed(const QString& name)
{
    for (FilterShape s : shapes())
        if (shapeName(s) == name) return s;
    return std::nullopt;
}

bool InsertFilterSettings::hasGain(FilterShape shape)
{
    return shape == FilterShape::peaking || shape == FilterShape::lowShelf || shape == FilterShape::highShelf;
}

float InsertParamsPanel::currentParamValue(const EngineState& s, std::optional<uint32_t> owner, int slotIndex,
                                           const std::string& effectName, int param)
{
    // The master chain keeps its values with the effect chain's, by position.
    std::vector<float> stored;
    if (owner) {
        stored = s.insertParams(owner, slotIndex);
    } else if (const auto it = s.fxChainParams.find("insert-" + std::to_string(slotIndex)); it != s.fxChainParams.end()) {
        stored = it->second;
    }
    if (param >= 0 && size_t(param) < stored.size()) return stored[size_t(param)];
    if (const auto def = EngineState::insertDef(effectName); def && param >= 0 && size_t(param) < def->paramDefaults.size())
        return def->paramDefaults[size_t(param)];
    return 0.5f;
}

InsertParamsPanel::InsertParamsPanel(EngineState& state, std::optional<uint32_t> owner, int slotIndex,
                                     const std::string& effectName, QWidget* parent)
    : StateView(state, parent), owner_(owner), slot_(slotIndex), effect_(effectName)
{
    const auto def = EngineState::insertDef(effectName);
    if (!def) return;
    setFixedWidth(180);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 6, 10, 6);
    auto* title = new StripText(ZelvarFonts::themed(8, QFont::Bold, 1.5), &ThemePalette::accentPrimary, this);
    title->setText(QString::fromStdString(effectName).toUpper());
    title->setAlignment(Qt::AlignLeft);
    header->addWidget(title, 1);
    clear_ = new MenuRowButton(QStringLiteral("CLEAR"), ZelvarFonts::themed(7, QFont::Bold), &ThemePalette::muteActive,
                               QMargins(2, 2, 2, 2), this);
    swap_ = new MenuRowButton(QStringLiteral("SWAP"), ZelvarFonts::themed(7, QFont::Bold), &ThemePalette::textSecondary,
                              QMargins(2, 2, 2, 2), this);
    header->addWidget(clear_);
    header->addWidget(swap_);
    col->addLayout(header);
    col->addWidget(RuleLine::horizontal(this));
    if (isFilterEffect(effectName)) {
        auto* filter = new QVBoxLayout;
        filter->setContentsMargins(10, 8, 10, 8);
        filter->setSpacing(6);
        auto* shapeRow = new QHBoxLayout;
        shapeRow->setContentsMargins(0, 0, 0, 0);
        auto* shapeLabel = new StripText(rowFont(), &ThemePalette::textSecondary, this);
        shapeLabel->setText(QStringLiteral("SHAPE"));
        shapeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        shapeRow->addWidget(shapeLabel, 1);
        QStringList names;
        for (FilterShape f : InsertFilterSettings::shapes()) names << InsertFilterSettings::shapeName(f);
        shape_ = new MenuPicker(names, this);
        shape_->setAccessibleName(QStringLiteral("Shape"));
        shapeRow->addWidget(shape_);
        filter->addLayout(shapeRow);
        connect(shape_, &MenuPicker::chosen, this, [this](const QString& name) {
            if (const auto shape = InsertFilterSettings::shapeNamed(name)) {
                InsertFilterSettings f = filter_;
                f.shape = *shape;
                setFilter(f);
            }
        });
        freq_ = addFilterRow(filter, QStringLiteral("FREQ"), [this](float p) {
            InsertFilterSettings f = filter_;
            f.freqHz = InsertFilterSettings::frequencyAt(p);
            setFilter(f);
        });
        gain_ = addFilterRow(filter, QStringLiteral("GAIN"), [this](float p) {
            InsertFilterSettings f = filter_;
            f.gainDb = InsertFilterSettings::gainAt(p);
            setFilter(f);
        });
        q_ = addFilterRow(filter, QStringLiteral("Q"), [this](float p) {
            InsertFilterSettings f = filter_;
            f.q = InsertFilterSettings::qAt(p);
            setFilter(f);
        });
        col->addLayout(filter);
        col->addWidget(RuleLine::horizontal(this));
        filter_ = rememberedFilter().value_or(InsertFilterSettings{});
        showFilter();
    }
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(6);
    for (int i = 0; i < int(def->paramCount) && size_t(i) < def->paramLabels.size(); ++i) {
        auto* slider = new InsertParamSlider(QString::fromStdString(def->paramLabels[size_t(i)]), this);
        slider->onValueChange = [this, i](float position) {
            state_.setInsertParamPosition(owner_, slot_, i, position);
            refresh();
        };
        rows->addWidget(slider);
        sliders_.push_back(slider);
    }
    col->addLayout(rows);
    connect(clear_, &QAbstractButton::clicked, this, [this] { if (onClear) onClear(); });
    connect(swap_, &QAbstractButton::clicked, this, [this] { if (onSwap) onSwap(); });
    refresh();
}

InsertParamsPanel::FilterRow InsertParamsPanel::addFilterRow(QLayout* into, const QString& label,
                                                             std::function<void(float)> edited)
{
    FilterRow r;
    r.row = new QWidget(this);
    auto* col = new QVBoxLayout(r.row);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new StripText(rowFont(), &ThemePalette::textSecondary, r.row);
    name->setText(label);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(name);
    r.readout = new StripText(rowFont(), &ThemePalette::lcdText, r.row);
    r.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(r.readout, 1);
    col->addLayout(line);
    r.slider = new HorizontalSlider(label, r.row);
    r.slider->setFixedHeight(10);
    col->addWidget(r.slider);
    connect(r.slider, &HorizontalSlider::edited, this, std::move(edited));
    into->addWidget(r.row);
    return r;
}

std::optional<InsertFilterSettings> InsertParamsPanel::rememberedFilter() const
{
    const auto& memory = filterMemory();
    const auto it = memory.find(filterKey(owner_, slot_));
    if (it == memory.end()) return std::nullopt;
    const InsertFilterSettings& f = it->second;
    const auto k = EffectParamAdapter::biquad(f.shape, f.freqHz, f.gainDb, f.q);
    for (int i = 0; i < int(k.size()); ++i)
        if (currentParamValue(state_, owner_, slot_, effect_, i) != k[size_t(i)]) return std::nullopt;
    return f;
}

void InsertParamsPanel::setFilter(const InsertFilterSettings& f)
{
    // Refused when the position no longer holds the equaliser: the panel closes on the next change.
    if (!state_.setInsertFilter(owner_, slot_, f.shape, f.freqHz, f.gainDb, f.q)) return;
    filter_ = f;
    filterMemory()[filterKey(owner_, slot_)] = f;
    showFilter();
    refresh();
}

void InsertParamsPanel::showFilter()
{
    if (!shape_) return;
    shape_->setSelection(InsertFilterSettings::shapeName(filter_.shape));
    freq_.slider->setValue(float(InsertFilterSettings::positionOfFrequency(filter_.freqHz)));
    freq_.readout->setText(InsertFilterSettings::frequencyText(filter_.freqHz));
    q_.slider->setValue(float(InsertFilterSettings::positionOfQ(filter_.q)));
    q_.readout->setText(InsertFilterSettings::qText(filter_.q));
    gain_.slider->setValue(float(InsertFilterSettings::positionOfGain(filter_.gainDb)));
    gain_.readout->setText(InsertFilterSettings::gainText(filter_.gainDb));
    const bool gain = InsertFilterSettings::hasGain(filter_.shape);
    gain_.row->setEnabled(gain);
    gain_.readout->setColor(gain ? &ThemePalette::lcdText : &ThemePalette::textDisabled);
    const QString why = gain ? QString()
                             : tr("A %1 filter has no gain: only peaking and the shelves boost or cut")
                                   .arg(InsertFilterSettings::shapeName(filter_.shape).toLower());
    gain_.row->setToolTip(why);
    gain_.slider->setToolTip(why);
}

InsertSlotSnapshot InsertParamsPanel::read(const EngineState& s) const
{
    InsertSlotSnapshot snap;
    const auto inserts = s.insertsOf(owner_);
    if (slot_ >= 0 && size_t(slot_) < inserts.size()) snap.effect = inserts[size_t(slot_)].effect;
    for (int i = 0; i < int(sliders_.size()); ++i) snap.values.push_back(currentParamValue(s, owner_, slot_, effect_, i));
    return snap;
}

void InsertParamsPanel::apply(const InsertSlotSnapshot& now, const InsertSlotSnapshot&)
{
    if (now.effect != effect_) {
        if (onGone) onGone();
        return;
    }
    // Another panel on this position may have set the filter.
    if (const auto f = shape_ ? rememberedFilter() : std::nullopt; f && *f != filter_) {
        filter_ = *f;
        showFilter();
    }
    refresh();
}

void InsertParamsPanel::refresh()
{
    for (int i = 0; i < int(sliders_.size()); ++i)
        sliders_[size_t(i)]->setState(currentParamValue(state_, owner_, slot_, effect_, i),
                                      state_.insertParamPosition(owner_, slot_, i));
}

void InsertParamsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

} // namespace zv
