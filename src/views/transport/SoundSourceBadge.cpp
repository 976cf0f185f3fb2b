#include "views/transport/SoundSourceBadge.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "views/controls/Popover.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kPadX = 8, kHeight = 20, kRadius = 3;

QFont badgeFont() { return ZelvarFonts::themed(8, QFont::ExtraBold); }

} // namespace

SoundSourceBadge::SoundSourceBadge(EngineState& state, QWidget* parent) : StateView<SoundSourceBadgeSnapshot>(state, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    ZelvarEffects::tooltip(this, pathDescription(AudioPathType::main));
}

QColor SoundSourceBadge::enginePathColor(AudioPathType path) {
    return path == AudioPathType::factory ? QColor::fromRgbF(0.2f, 0.8f, 0.4f) : ZelvarColors::textDisabled();
}

QString SoundSourceBadge::pathDescription(AudioPathType path) {
    if (path == AudioPathType::main) return QStringLiteral("Main \u2014 File playback only");
#if defined(__aarch64__)
    return QStringLiteral("Factory \u2014 RUZErurevovar BLR, ARM64 binary in L1 cache");
#else
    // The factory code runs here as x86-64 machine code, entered through the trampoline.
    return QStringLiteral("Factory \u2014 RUZErurevovar trampoline call, x86-64 binary in L1 cache");
#endif
}

std::string SoundSourceBadge::instrumentText(const EngineState& s) {
    if (s.instrumentMode.kind == InstrumentMode::Case::synth) return "RiroDurev (4-voice)";
    if (s.forthInstrument == ForthInstrument::sculptor) return "Sculptor (7-stage)";
    if (s.forthInstrument != ForthInstrument::none) return EngineState::instrumentShortName(s.forthInstrument);
    return "None";
}

SoundSourceBadgeSnapshot SoundSourceBadge::read(const EngineState& s) const {
    const AudioPathType path = s.audioPath();
    return {{path, s.audioEngineLabel(), instrumentText(s), s.vcpuActive()},
            path == AudioPathType::factory || s.forthEngineRunning};
}

void SoundSourceBadge::apply(const SoundSourceBadgeSnapshot& now, const SoundSourceBadgeSnapshot& was) {
    if (now.detail.path != was.detail.path) ZelvarEffects::tooltip(this, pathDescription(now.detail.path));
    if (detailView_) detailView_->setDetail(now.detail);
    updateGeometry();
    update();
}

QString SoundSourceBadge::text() const {
    return snapshot().running ? QString::fromStdString(snapshot().detail.label) : QStringLiteral("IDLE");
}

QColor SoundSourceBadge::textColor() const { return snapshot().running ? QColor(Qt::white) : ZelvarColors::textDisabled(); }

QColor SoundSourceBadge::fillColor() const {
    return snapshot().running ? withOpacity(enginePathColor(snapshot().detail.path), 0.6) : ZelvarColors::bgInset();
}

QColor SoundSourceBadge::outlineColor() const {
    return snapshot().running ? withOpacity(enginePathColor(snapshot().detail.path), 0.4) : ZelvarColors::metalDark();
}

QSize SoundSourceBadge::sizeHint() const {
    const QFontMetricsF m(badgeFont());
    return QSize(int(std::ceil(m.horizontalAdvance(text()) + 2 * kPadX)), int(kHeight));
}

void SoundSourceBadge::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void SoundSourceBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.sound-source-badge"));
    const QString t = text();
    const FaceKey key{{kind, FaceCache::part(t), qint64(fillColor().rgba()), qint64(outlineColor().rgba()),
                       qint64(textColor().rgba()), FaceCache::sizePart(r.size()), FaceCache::themePart()}};
    FaceCache::paint(p, r, key, [&](QPainter& fp, const QRectF& face) {
        fp.fillPath(continuousRoundedRect(face, kRadius), fillColor());
        strokeInside(fp, face, kRadius, 0.5, outlineColor());
        const QFont f = badgeFont();
        const QFontMetricsF m(f);
        fp.setFont(f);
        fp.setPen(textColor());
        fp.drawText(QPointF(face.center().x() - m.horizontalAdvance(t) / 2, face.center().y() - m.height() / 2 + m.ascent()), t);
    });
}

void SoundSourceBadge::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
}

void SoundSourceBadge::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click) setShowEngineDetail(!showEngineDetail_);
}

void SoundSourceBadge::setShowEngineDetail(bool show) {
    if (show == showEngineDetail_) return;
    showEngineDetail_ = show;
    if (show) {
        if (!popover_) {
            detailView_ = new EngineDetailPopover();
            detailView_->setRegistersAvailable(bool(sheetFactory_));
            popover_ = new Popover(this, detailView_);
            connect(popover_, &Popover::closed, this, [this] { setShowEngineDetail(false); });
            connect(detailView_, &EngineDetailPopover::registersRequested, this, &SoundSourceBadge::openRegisters);
        }
        detailView_->setDetail(read(state_).detail);
        detailView_->adjustSize();
        popover_->open();
    } else if (popover_ && popover_->isVisible()) {
        popover_->hide();
    }
}

void SoundSourceBadge::openRegisters() {
    // The popover closes at once; the sheet follows once it has gone.
    setShowEngineDetail(false);
    QTimer::singleShot(200, this, [this] { setShowVCPURegistry(true); });
}

void SoundSourceBadge::setRegisterSheet(SheetFactory factory) {
    sheetFactory_ = std::move(factory);
    if (detailView_) detailView_->setRegistersAvailable(bool(sheetFactory_));
}

void SoundSourceBadge::setShowVCPURegistry(bool show) {
    if (show == showVCPURegistry_) return;
    showVCPURegistry_ = show;
    if (!show) {
        delete sheet_;
        delete scrim_;
        return;
    }
    QWidget* host = window();
    if (!sheetFactory_ || !host) {
        showVCPURegistry_ = false;
        return;
    }
    auto dismiss = [self = QPointer<SoundSourceBadge>(this)] {
        if (self) self->setShowVCPURegistry(false);
    };
    scrim_ = new ModalScrim(host, dismiss);
    scrim_->show();
    sheet_ = sheetFactory_(host, dismiss);
    // At least 500 × 550, ideally 600 × 650, within the window.
    const QSize size(std::max(500, std::min(600, host->width() - 40)), std::max(550, std::min(650, host->height() - 40)));
    sheet_->resize(size);
    sheet_->move((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
    new ModalEntryModifier(sheet_);
    sheet_->show();
    sheet_->raise();
}

} // namespace zv
