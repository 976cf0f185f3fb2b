#pragma once
// The controls of the arpeggiator editors that edit an ArpSettingsEditor's table: slider rows,
// chip rows and the single-page editors' sections (a large read-out over a fixed-width slider).
// Each control writes through the editor, then every control is set again from the model.
#include <QColor>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "views/controls/ChipButton.h"
#include "views/controls/SliderRow.h"
#include "views/instruments/arp/shared/ArpKit.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

class QBoxLayout;
class QLabel;

namespace zv {

class HorizontalSlider;

class ArpControls {
public:
    ArpControls(ArpSettingsEditor& editor, std::function<void()> edited) : ed_(editor), edited_(std::move(edited)) {}

    // A labelled slider row over `key`; `scale` shows the value multiplied (a fraction as percent).
    SliderRow* slider(QBoxLayout* col, const QString& label, const std::string& key, double min, double max,
                      const SliderRow::Look& look, std::function<QString(double)> readout, double scale = 1);
    // A caption over a row of chips choosing `key`'s index; `force` sends also an unchanged choice.
    arpkit::ChipGroup chips(QBoxLayout* col, const QString& caption, qreal captionSize, const QColor& captionColor,
                            const QStringList& labels, const std::string& key, const ChipButton::Look& look,
                            bool force = false, int spacing = 3);
    // A section of the single-page editors: the read-out above a slider of fixed width whose value
    // moves in `step`s (0: continuous).
    struct Section {
        QLabel* label;
        HorizontalSlider* slider;
    };
    Section section(QBoxLayout* col, const std::string& key, double min, double max, double step,
                    std::function<QString(double)> text, qreal fontSize, QFont::Weight weight, const QColor& color,
                    const QColor& tint, int width = 260);

    void add(std::function<void()> refresher) { refreshers_.push_back(std::move(refresher)); }
    void refresh() const;
    SliderRow* sliderRow(const QString& label) const;
    ChipButton* chip(const QString& caption, int index) const;
    HorizontalSlider* sectionSlider(const std::string& key) const;
    QLabel* sectionLabel(const std::string& key) const;
    // The value a section's slider gives at a position 0...1 (its step applied).
    static double stepped(double min, double max, double step, double position);

private:
    void changed() { if (edited_) edited_(); }

    ArpSettingsEditor& ed_;
    std::function<void()> edited_;
    std::vector<std::function<void()>> refreshers_;
    std::map<QString, SliderRow*> rows_;
    std::map<QString, arpkit::ChipGroup> chips_;
    std::map<std::string, Section> sections_;
};

} // namespace zv
