#pragma once
// A symbol image as a widget: the symbol beside text of a given size and weight. Without a
// colour of its own it takes its foreground from the palette (compatForegroundStyle on it or
// on a container around it).
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

#include "views/theme/ZelvarColors.h"

class QVariantAnimation;

namespace zv {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, qreal fontSize, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setColor(std::optional<ColorRef> color);
    void setFontSize(qreal size);
    void setWeight(QFont::Weight weight);
    const QString& name() const { return name_; }

    // The variable-colour animation (see compatSymbolEffect).
    void setSymbolEffectActive(bool active);
    bool symbolEffectActive() const { return effectActive_; }
    qreal variablePhase() const { return phase_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void runAnimation();

    QString name_;
    qreal fontSize_;
    QFont::Weight weight_;
    std::optional<ColorRef> color_;
    bool effectActive_ = false;
    qreal phase_ = -1;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace zv
