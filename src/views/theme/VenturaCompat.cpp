#include "views/theme/VenturaCompat.h"

#include <QEvent>
#include <QNativeGestureEvent>

#include <cmath>

#include "views/theme/NumericTextLabel.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ThemeManager.h"

namespace zv {

namespace {

// Keeps a widget's foreground in its colour, re-applied when the theme changes.
class ForegroundBinding : public QObject {
public:
    explicit ForegroundBinding(QWidget* w) : QObject(w), widget_(w) {
        setObjectName(QStringLiteral("zv_foreground"));
        connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] { apply(); });
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // A gradient spans the widget: it follows its size.
        if (e->type() == QEvent::Resize && brush_.gradient()) apply();
        return false;
    }

public:
    void set(const QBrush& fixed) {
        color_ = {};
        brush_ = fixed;
        apply();
    }
    void set(ColorRef c) {
        color_ = c;
        brush_ = {};
        apply();
    }

private:
    // A linear gradient given in fractions of the drawn object, laid over the widget's width
    // and height (text is drawn glyph by glyph, so the glyphs cannot be the object).
    QBrush spanned() const {
        const QGradient* g = brush_.gradient();
        if (!g || g->type() != QGradient::LinearGradient || g->coordinateMode() != QGradient::ObjectMode) return brush_;
        const auto* lin = static_cast<const QLinearGradient*>(g);
        const qreal w = widget_->width(), h = widget_->height();
        QLinearGradient out(QPointF(lin->start().x() * w, lin->start().y() * h),
                            QPointF(lin->finalStop().x() * w, lin->finalStop().y() * h));
        out.setStops(lin->stops());
        out.setSpread(lin->spread());
        return QBrush(out);
    }

    void apply() {
        const QBrush b = brush_.style() != Qt::NoBrush ? spanned() : QBrush(color_.resolve());
        QPalette pal = widget_->palette();
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            pal.setBrush(QPalette::Active, role, b);
            pal.setBrush(QPalette::Inactive, role, b);
        }
        widget_->setPalette(pal);
        widget_->update();
    }
    QWidget* widget_;
    ColorRef color_;
    QBrush brush_;
};

ForegroundBinding* bindingOf(QWidget* w) {
    auto* b = w->findChild<ForegroundBinding*>(QStringLiteral("zv_foreground"), Qt::FindDirectChildrenOnly);
    return b ? b : new ForegroundBinding(w);
}

class MagnifyFilter : public QObject {
public:
    MagnifyFilter(QWidget* w, std::function<void(qreal)> onChanged) : QObject(w), onChanged_(std::move(onChanged)) {
        setObjectName(QStringLiteral("zv_magnify"));
        w->installEventFilter(this);
    }
    std::function<void(qreal)> onChanged_;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::NativeGesture) return false;
        auto* g = static_cast<QNativeGestureEvent*>(e);
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            reset();
            return false;
        case Qt::EndNativeGesture:
            reset();
            return false;
        case Qt::ZoomNativeGesture: {
            // Each event carries the step since the last one; the report is the product.
            scale_ *= 1 + g->value();
            if (!began_ && std::abs(scale_ - 1) >= 0.01) began_ = true;
            if (began_ && onChanged_) onChanged_(scale_);
            g->accept();
            return true;
        }
        default: return false;
        }
    }

private:
    void reset() {
        scale_ = 1;
        began_ = false;
    }
    qreal scale_ = 1;
    bool began_ = false;
};

} // namespace

void compatForegroundStyle(QWidget* w, ColorRef color) { bindingOf(w)->set(color); }

void compatForegroundStyle(QWidget* w, const QGradient& gradient) {
    QGradient g = gradient;
    // Leading to trailing edge of what is drawn, whatever its size.
    if (g.coordinateMode() == QGradient::LogicalMode) g.setCoordinateMode(QGradient::ObjectMode);
    bindingOf(w)->set(QBrush(g));
}

void compatSymbolEffect(SymbolView* symbol, bool isActive) { symbol->setSymbolEffectActive(isActive); }

void compatContentTransition(NumericTextLabel* label) { label->setContentTransition(true); }

void compatMagnifyGesture(QWidget* w, std::function<void(qreal)> onChanged) {
    if (auto* f = w->findChild<MagnifyFilter*>(QStringLiteral("zv_magnify"), Qt::FindDirectChildrenOnly)) {
        f->onChanged_ = std::move(onChanged);
        return;
    }
    new MagnifyFilter(w, std::move(onChanged));
}

} // namespace zv
