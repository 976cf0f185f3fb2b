#include "views/timeline/ClipLauncherView.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "views/theme/EnginePathBadge.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

ClipLauncherView::ClipLauncherView(EngineState& state, QWidget* parent)
    : StateView(state, parent), badge_(new EnginePathBadge(state, this))
{
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(int(gridTop() + kSceneCount * (kCell + kGap) + 6 + kTransport));
    pulseTimer_.setInterval(int(60.0 / kBpm * 1000));
    connect(&pulseTimer_, &QTimer::timeout, this, [this] {
        pulsePhase_ = !pulsePhase_;
        if (activeCell_) update(cellRect(activeCell_->trackIndex, activeCell_->sceneIndex).adjusted(-6, -6, 6, 6).toAlignedRect());
    });
}

std::vector<std::string> ClipLauncherView::displayTracks(const EngineState& s)
{
    std::vector<std::string> out;
    if (!s.tracks.get().empty()) {
        for (const TrackState& t : s.tracks.get()) out.push_back("T" + std::to_string(t.index + 1));
    } else if (!s.instrumentChannels.get().empty()) {
        for (const auto& c : s.instrumentChannels.get()) out.push_back(EngineState::instrumentShortName(c.instrument));
    } else {
        out.push_back("MAIN");
    }
    if (out.size() > 8) out.resize(8);
    return out;
}

ClipLauncherSnapshot ClipLauncherView::read(const EngineState& s) const
{
    return {displayTracks(s), s.loadedFileName.get(), s.activeInstrumentLabel(), s.isPlaying.get(), s.masterGain.get()};
}

std::optional<QString> ClipLauncherView::sceneName(int sceneIndex) const
{
    const ClipLauncherSnapshot now = read(state_);
    if (sceneIndex == 0 && now.fileName) {
        // Only the last extension goes: drums.loop.wav reads drums.loop.
        return QFileInfo(QString::fromStdString(*now.fileName)).completeBaseName();
    }
    if (sceneIndex == 1 && now.instrumentLabel != "Ready") return QString::fromStdString(now.instrumentLabel);
    return std::nullopt;
}

QColor ClipLauncherView::sceneColor(int sceneIndex)
{
    switch (((sceneIndex % 4) + 4) % 4) {
    case 0: return ZelvarColors::accentPrimary();
    case 1: return ZelvarColors::selectionPurple();
    case 2: return ZelvarColors::sculptorAccent();
    default: return ZelvarColors::playGreen();
    }
}

void ClipLauncherView::triggerClip(int trackIndex, int sceneIndex)
{
    auto& s = state_;
    const CellID cell{trackIndex, sceneIndex};
    if (activeCell_ == cell) {
        activeCell_.reset();
        s.pause();
        update();
        return;
    }
    activeCell_ = cell;
    if (sceneIndex == 0) {
        s.seek(0);
        if (!s.isPlaying.get()) s.play();
    } else if (sceneIndex == 1) {
        if (!s.isPlaying.get()) s.play();
    }
    update();
}

void ClipLauncherView::stopAll()
{
    activeCell_.reset();
    if (state_.isPlaying.get()) state_.pause();
    update();
}

qreal ClipLauncherView::columnWidth() const
{
    const int n = int(std::max<size_t>(1, snapshot().columns.size()));
    return std::max(8.0, (width() - 16 - kSceneButton - kGap * n) / n);
}

QRectF ClipLauncherView::cellRect(int trackIndex, int sceneIndex) const
{
    const qreal w = columnWidth();
    return {8 + kSceneButton + kGap + trackIndex * (w + kGap), gridTop() + sceneIndex * (kCell + kGap), w, kCell};
}

QRectF ClipLauncherView::sceneButtonRect(int sceneIndex) const
{
    return {8, gridTop() + sceneIndex * (kCell + kGap), kSceneButton, kCell};
}

QRectF ClipLauncherView::stopAllRect() const { return {12, height() - kTransport + 8, 64, 24}; }
QRectF ClipLauncherView::playRect() const { return stopAllRect().translated(64 + 8, 0); }

void ClipLauncherView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    pulseTimer_.start();
}

void ClipLauncherView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    pulseTimer_.stop();
}

void ClipLauncherView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const QSize b = badge_->sizeHint();
    const QFont title = ZelvarFonts::themed(13, QFont::Bold, 1);
    const int titleWidth = QFontMetrics(title).horizontalAdvance(QStringLiteral("CLIP LAUNCHER"));
    badge_->setGeometry(12 + titleWidth + 10, int((kHeader - b.height()) / 2), b.width(), b.height());
}

void ClipLauncherView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF p = e->position();
    if (stopAllRect().contains(p)) return stopAll();
    if (playRect().contains(p)) return state_.togglePlayback();
    for (int s = 0; s < kSceneCount; ++s) {
        if (sceneButtonRect(s).contains(p)) return triggerScene(s);
        for (int t = 0; t < int(snapshot().columns.size()); ++t)
            if (cellRect(t, s).contains(p) && sceneName(s)) return triggerClip(t, s);
    }
}

void ClipLauncherView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ClipLauncherSnapshot& now = snapshot();
    p.fillRect(rect(), ZelvarColors::bgPanel());

    // Header: title, badge (a child), status and the launcher's BPM.
    const QRectF head(0, 0, width(), kHeader);
    ZelvarEffects::panelHeader(p, head);
    p.setFont(ZelvarFonts::themed(13, QFont::Bold, 1));
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(head.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("CLIP LAUNCHER"));
    const QRectF bpmBox(width() - 12 - 58, 9, 58, 18);
    QPainterPath bp;
    bp.addRoundedRect(bpmBox, 3, 3);
    p.fillPath(bp, ZelvarColors::lcdBg());
    ZelvarEffects::lcdInset(p, bpmBox, 3);
    p.setFont(ZelvarFonts::themed(8, QFont::Medium));
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(bpmBox.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("BPM"));
    p.setFont(ZelvarFonts::themed(11, QFont::Bold));
    p.setPen(ZelvarColors::lcdText());
    p.drawText(bpmBox.adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QString::asprintf("%.0f", kBpm));
    const QColor status = now.isPlaying ? ZelvarColors::playGreen() : ZelvarColors::textDisabled();
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    const QString statusText = now.isPlaying ? QStringLiteral("PLAYING") : QStringLiteral("STOPPED");
    const qreal sw = p.fontMetrics().horizontalAdvance(statusText);
    const qreal sx = bpmBox.left() - 10 - sw;
    p.setPen(status);
    p.drawText(QRectF(sx, 0, sw, kHeader), Qt::AlignVCenter, statusText);
    p.setBrush(status);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(sx - 10, kHeader / 2 - 3, 6, 6));

    // Column labels.
    const QRectF labels(0, kHeader, width(), kLabels);
    p.fillRect(labels, ZelvarColors::bgSurface());
    p.setFont(ZelvarFonts::themed(9, QFont::Bold));
    for (int t = 0; t < int(now.columns.size()); ++t) {
        const QRectF c = cellRect(t, 0);
        p.setPen(activeCell_ && activeCell_->trackIndex == t ? ZelvarColors::playGreen() : ZelvarColors::textSecondary());
        p.drawText(QRectF(c.left(), labels.top(), c.width(), labels.height()), Qt::AlignCenter,
                   QString::fromStdString(now.columns[t]));
    }

    // Grid.
    const QRectF grid(0, labels.bottom(), width(), height() - labels.bottom() - kTransport);
    p.fillRect(grid, ZelvarColors::bgInset());
    ZelvarEffects::controlInset(p, grid, 0);
    for (int s = 0; s < kSceneCount; ++s) {
        const QRectF sb = sceneButtonRect(s);
        ZelvarEffects::raisedButton(p, sb, false, false, ZelvarColors::accentPrimary(), 3);
        p.setFont(ZelvarFonts::themed(9, QFont::Bold));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(sb, Qt::AlignCenter, QString::number(s + 1));
        const std::optional<QString> name = sceneName(s);
        const QColor color = sceneColor(s);
        for (int t = 0; t < int(now.columns.size()); ++t) {
            const QRectF c = cellRect(t, s);
            const bool active = activeCell_ == CellID{t, s};
            QPainterPath face;
            face.addRoundedRect(c, 4, 4);
            if (active) {
                p.setPen(QPen(withOpacity(color, 0.3), 4));
                p.setBrush(Qt::NoBrush);
                p.drawPath(face);
            }
            if (!name) {
                p.fillPath(face, withOpacity(ZelvarColors::bgSurface(), 0.5));
                p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
            } else {
                p.fillPath(face, withOpacity(color, active ? (pulsePhase_ ? 0.7 : 0.5) : 0.25));
                p.setPen(QPen(active ? color : withOpacity(color, 0.4), active ? 1.5 : 1));
            }
            p.setBrush(Qt::NoBrush);
            p.drawPath(face);
            if (!name) continue;
            QRectF text = c.adjusted(2, 2, -2, -2);
            if (active) {
                SymbolImage::paint(p, QRectF(c.center().x() - 4, text.top() + 4, 8, 8), QStringLiteral("play.fill"), color);
                text.setTop(text.top() + 12);
            }
            p.setFont(ZelvarFonts::themed(7, QFont::Medium));
            p.setPen(ZelvarColors::textPrimary());
            p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, *name);
        }
    }

    // Transport row.
    const QRectF row(0, height() - kTransport, width(), kTransport);
    p.fillRect(row, ZelvarColors::bgPanel());
    ZelvarEffects::copperGlowLine(p, QRectF(row.left(), row.bottom() - 1, row.width(), 1), 0.08, 0);
    ZelvarEffects::raisedButton(p, stopAllRect(), false, false, ZelvarColors::accentPrimary(), 4);
    p.setFont(ZelvarFonts::themed(9, QFont::Bold));
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(stopAllRect(), Qt::AlignCenter, QStringLiteral("STOP ALL"));
    ZelvarEffects::raisedButton(p, playRect(), now.isPlaying, false, ZelvarColors::playGreen(), 4);
    const QColor fg = now.isPlaying ? QColor(Qt::black) : ZelvarColors::textPrimary();
    SymbolImage::paint(p, QRectF(playRect().left() + 9, playRect().center().y() - 4.5, 9, 9),
                       now.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), fg);
    p.setPen(fg);
    p.drawText(playRect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               now.isPlaying ? QStringLiteral("PAUSE") : QStringLiteral("PLAY"));
    p.setFont(ZelvarFonts::themed(8, QFont::Medium));
    p.setPen(ZelvarColors::textSecondary());
    const QRectF gain(width() - 12 - 70, row.top(), 70, row.height());
    p.drawText(gain, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("GAIN"));
    p.setFont(ZelvarFonts::themed(9, QFont::Bold));
    p.setPen(ZelvarColors::lcdText());
    p.drawText(gain, Qt::AlignVCenter | Qt::AlignRight, QString::asprintf("%.2f", now.masterGain));
}

} // namespace zv
