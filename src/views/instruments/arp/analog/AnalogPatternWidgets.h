#pragma once
// The presets tab's buttons: a pattern tool (icon over label), a factory pattern row (name,
// miniature of its steps, suggested tempo), and the perform tab's status pills.
#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "state/EngineState.h"
#include "views/instruments/arp/analog/AnalogArpEditor.h"

namespace zv {

class AnalogToolButton : public QAbstractButton {
    Q_OBJECT
public:
    AnalogToolButton(const QString& icon, const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {64, 8 + 18 + 2 + 10 + 8}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString icon_;
};

class AnalogPresetRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit AnalogPresetRow(const EngineState::AnalogPattern& pattern, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {300, 8 + 16 + 8}; }
    const EngineState::AnalogPattern& pattern() const { return pattern_; }
    // The miniature bar of step j: its height and colour; the tie mark shows below it.
    static qreal barHeight(const EngineState::AnalogPattern& p, size_t j);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EngineState::AnalogPattern pattern_;
};

class AnalogStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit AnalogStatusBar(QWidget* parent = nullptr);
    void setPills(std::vector<AnalogArpEditor::Pill> pills);
    const std::vector<AnalogArpEditor::Pill>& pills() const { return pills_; }
    QSize sizeHint() const override { return {300, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<AnalogArpEditor::Pill> pills_;
};

} // namespace zv
