#pragma once
// The three drawings of the master arpeggiator editor, each computed from model fields and sent
// nowhere: the Euclidean ring, the amplitude envelope curve and the modulation LFO preview.
#include <QWidget>

#include <cstdint>

#include "views/instruments/arp/master/ArpPatternEditorState.h"

namespace zv {

class MasterEuclideanRing : public QWidget {
public:
    explicit MasterEuclideanRing(const ArpPatternEditorState& state, QWidget* parent = nullptr);
    // "E(k,n)" with the clamped values.
    QString label() const;
    QSize sizeHint() const override { return {200, 108}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ArpPatternEditorState& state_;
};

class AdsrCurve : public QWidget {
public:
    explicit AdsrCurve(const ArpPatternEditorState& state, QWidget* parent = nullptr);
    // The five corner points for a canvas of w × h.
    static std::array<QPointF, 5> corners(const ArpPatternEditorState& s, qreal w, qreal h);
    QSize sizeHint() const override { return {200, 64}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ArpPatternEditorState& state_;
};

class LfoPreview : public QWidget {
public:
    explicit LfoPreview(const ArpPatternEditorState& state, QWidget* parent = nullptr);
    // The level (-1...1) of a shape at phase t (0...1).
    static double level(int64_t shape, double t);
    QSize sizeHint() const override { return {200, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ArpPatternEditorState& state_;
};

} // namespace zv
