#include "views/mixer/RadialMixerView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/mixer/RadialMixerCanvas.h"
#include "views/mixer/RadialMixerState.h"
#include "views/mixer/RadialPresetButton.h"
#include "views/mixer/StripText.h"
#include "views/mixer/SymbolButton.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr int kHeaderHeight = 34;
QFont mono(qreal size, QFont::Weight w) { return ZelvarFonts::system(size, w, FontDesign::monospaced); }
} // namespace

RadialMixerView::RadialMixerView(EngineState& state, QWidget* parent)
    : QWidget(parent), state_(state), model_(std::make_unique<RadialMixerState>(state)),
      canvas_(new RadialMixerCanvas(*model_, this)),
      unlink_(new SymbolButton(QStringLiteral("link.badge.plus"), 11, &ThemePalette::textSecondary, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, kHeaderHeight, 0, 0);
    col->setSpacing(0);
    col->addWidget(canvas_, 1);
    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    auto* caption = new StripText(mono(9, QFont::Bold), &ThemePalette::textDisabled, bar);
    caption->setText(QStringLiteral("PRESETS"));
    caption->setAlignment(Qt::AlignLeft);
    row->addWidget(caption);
    for (int i = 0; i < 4; ++i) {
        auto* b = new RadialPresetButton(model_->presets[size_t(i)].label, bar);
        connect(b, &QAbstractButton::clicked, this, [this, i] {
            // Alt stores, a plain click recalls.
            if (QApplication::keyboardModifiers() & Qt::AltModifier) model_->savePreset(i);
            else model_->recallPreset(i);
            refresh();
        });
        row->addWidget(b);
        presets_[size_t(i)] = b;
    }
    row->addStretch(1);
    unlink_->setToolTip(tr("Unlink all grouped spokes"));
    connect(unlink_, &QAbstractButton::clicked, this, [this] {
        model_->clearGroup();
        refresh();
    });
    unlink_->setParent(bar);
    row->addWidget(unlink_);
    col->addWidget(bar);
    canvas_->onModelChanged = [this] { refresh(); };
    timer_.setInterval(1000 / 30);
    connect(&timer_, &QTimer::timeout, this, &RadialMixerView::tick);
    // The sources are counted when the engine announces a change; a new count rebuilds.
    connect(&state_, &EngineState::changed, this, [this] {
        if (isVisible() && model_->sourcesChanged()) {
            model_->syncFromEngine();
            refresh();
        }
    });
    refresh();
}

RadialMixerView::~RadialMixerView() = default;

QString RadialMixerView::countText() const { return QString::number(model_->spokes.size()) + QStringLiteral(" ch"); }

void RadialMixerView::tick()
{
    const auto before = std::make_pair(model_->masterLevel, model_->spokes);
    model_->updateLevels();
    if (before.first != model_->masterLevel || before.second != model_->spokes) canvas_->update();
}

void RadialMixerView::refresh()
{
    for (int i = 0; i < 4; ++i) presets_[size_t(i)]->setActive(model_->activePreset == i);
    unlink_->setVisible(!model_->groupedIndices.empty());
    canvas_->update();
    update(headerRect().toAlignedRect());
}

void RadialMixerView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    model_->syncFromEngine();
    refresh();
    timer_.start();
}

void RadialMixerView::hideEvent(QHideEvent* e)
{
    timer_.stop();
    QWidget::hideEvent(e);
}

QRectF RadialMixerView::headerRect() const { return {0, 0, qreal(width()), qreal(kHeaderHeight)}; }

void RadialMixerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgInset());
    const QRectF h = headerRect();
    p.fillRect(h, ZelvarColors::bgPanel());
    // The preset bar's background.
    if (auto* bar = unlink_->parentWidget()) p.fillRect(bar->geometry(), ZelvarColors::bgPanel());
    qreal x = 12;
    const qreal side = SymbolImage::sideFor(13);
    SymbolImage::paint(p, QRectF(x, h.center().y() - side / 2, side, side), QStringLiteral("circle.hexagongrid"),
                       ZelvarColors::accentPrimary());
    x += side + 8;
    p.setFont(mono(13, QFont::DemiBold));
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(QRectF(x, h.top(), 200, h.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Radial Mixer"));
    qreal right = h.right() - 12;
    if (!model_->groupedIndices.empty()) {
        const QFont f = mono(10, QFont::Medium);
        const QString n = QString::number(model_->groupedIndices.size());
        const qreal ls = SymbolImage::sideFor(10);
        const qreal w = 6 + ls + 3 + QFontMetricsF(f).horizontalAdvance(n) + 6;
        const qreal bh = QFontMetricsF(f).height() + 4;
        const QRectF badge(right - w, h.center().y() - bh / 2, w, bh);
        p.fillPath(continuousRoundedRect(badge, bh / 2), withOpacity(ZelvarColors::accentWarm(), 0.15));
        SymbolImage::paint(p, QRectF(badge.left() + 6, badge.center().y() - ls / 2, ls, ls), QStringLiteral("link"),
                           ZelvarColors::accentWarm());
        p.setFont(f);
        p.setPen(ZelvarColors::accentWarm());
        p.drawText(QRectF(badge.left() + 6 + ls + 3, badge.top(), w, badge.height()), Qt::AlignLeft | Qt::AlignVCenter, n);
        right = badge.left() - 8;
    }
    p.setFont(mono(10, QFont::Medium));
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(right - 100, h.top(), 100, h.height()), Qt::AlignRight | Qt::AlignVCenter, countText());
}

} // namespace zv
