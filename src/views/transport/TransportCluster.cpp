#include "views/transport/TransportCluster.h"

#include <QHBoxLayout>
#include <QPainter>

#include "views/controls/MidiLearnable.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/PunchRangeLabel.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/TransportBindings.h"
#include "views/transport/TransportButton.h"
#include "views/transport/Wordmark.h"

namespace zv {

namespace {

constexpr qreal kClusterRadius = 7;

SmallTransportButton* makePunchButton(const QString& icon, ColorRef active, const QString& tip, uint32_t learnId,
                                  QWidget* parent) {
    auto* b = new SmallTransportButton(icon, parent);
    b->setActiveOverrideColor(active);
    ZelvarEffects::tooltip(b, tip);
    MidiLearnable::mark(b, learnId);
    return b;
}

} // namespace

TransportCluster::TransportCluster(EngineState& state, TransportBindings& bindings, QWidget* parent)
    : StateView<TransportClusterSnapshot>(state, parent), bindings_(&bindings) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(8);

    wordmark_ = new Wordmark(this);
    row->addWidget(wordmark_);

    // The groove is painted by the cluster at this spacer's place.
    groove_ = new QWidget(this);
    groove_->setFixedSize(2, 22);
    groove_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(groove_);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->setSpacing(3);
    stop_ = new TransportButton(QStringLiteral("stop"), ColorRef(&ThemePalette::chrome), TransportGlowStyle::none, this);
    play_ = new TransportButton(QStringLiteral("play"), ColorRef(&ThemePalette::playGreen), TransportGlowStyle::play, this);
    record_ = new TransportButton(QStringLiteral("record"), ColorRef(&ThemePalette::recordRed), TransportGlowStyle::record, this);
    for (TransportButton* b : {stop_, play_, record_}) {
        buttons->addWidget(b);
        MidiLearnable::mark(b, 5001);
    }
    row->addLayout(buttons);

    auto* punches = new QHBoxLayout();
    punches->setSpacing(2);
    punch_ = makePunchButton(QStringLiteral("punch"), ColorRef(&ThemePalette::recordRed, 0.8), QStringLiteral("Punch In/Out (P)"),
                         5003, this);
    punchIn_ = makePunchButton(QStringLiteral("punch_in"), ColorRef(&ThemePalette::accentPrimary),
                           QStringLiteral("Set Punch In (I)"), 5004, this);
    punchOut_ = makePunchButton(QStringLiteral("punch_out"), ColorRef(&ThemePalette::accentPrimary),
                            QStringLiteral("Set Punch Out (O)"), 5005, this);
    for (SmallTransportButton* b : {punch_, punchIn_, punchOut_}) punches->addWidget(b);
    row->addLayout(punches);

    range_ = new PunchRangeLabel(this);
    range_->hide();
    row->addWidget(range_);

    connect(stop_, &QAbstractButton::clicked, this, &TransportCluster::stop);
    connect(play_, &QAbstractButton::clicked, this, [this] { state_.togglePlayback(); });
    connect(record_, &QAbstractButton::clicked, this, &TransportCluster::record);
    connect(punch_, &QAbstractButton::clicked, this, [this] { state_.setPunchEnabled(!state_.punchEnabled()); });
    connect(punchIn_, &QAbstractButton::clicked, this, [this] { state_.setPunchInHere(); });
    connect(punchOut_, &QAbstractButton::clicked, this, [this] { state_.setPunchOutHere(); });

    setBindings(bindings);
    apply(snapshot(), snapshot());
}

void TransportCluster::setBindings(TransportBindings& bindings) {
    disconnect(bindingsConnection_);
    bindings_ = &bindings;
    bindingsConnection_ = connect(bindings_, &TransportBindings::changed, this, &TransportCluster::showHints);
    showHints();
}

void TransportCluster::stop() {
    if (state_.isRecording) state_.setRecording(false);
    state_.transportStop();
}

void TransportCluster::record() {
    // With punch mode on, record arms the punch range instead of recording at once.
    if (state_.punchEnabled() && !state_.isRecording) {
        state_.armPunchRecording();
        return;
    }
    state_.setRecording(!state_.isRecording);
}

void TransportCluster::showHints() {
    const bool on = bindings_->showKeyHints();
    auto hint = [on](const char16_t* text) { return on ? std::optional<QString>(QString::fromUtf16(text)) : std::nullopt; };
    stop_->setKeyHint(hint(u"\u23CE"));
    play_->setKeyHint(hint(u"\u2423"));
    record_->setKeyHint(hint(u"R"));
    punch_->setKeyHint(hint(u"P"));
    punchIn_->setKeyHint(hint(u"I"));
    punchOut_->setKeyHint(hint(u"O"));
}

TransportClusterSnapshot TransportCluster::read(const EngineState& s) const {
    return {s.isPlaying, s.isRecording, s.punchEnabled(), s.punchInSamples(), s.punchOutSamples()};
}

void TransportCluster::apply(const TransportClusterSnapshot& now, const TransportClusterSnapshot&) {
    play_->setIcon(now.isPlaying ? QStringLiteral("pause") : QStringLiteral("play"));
    play_->setActive(now.isPlaying);
    // Punch mode lights record too: the take will start at the punch-in point.
    record_->setActive(now.isRecording || now.punchEnabled);
    punch_->setActive(now.punchEnabled);
    punchIn_->setActive(now.punchIn != 0);
    punchOut_->setActive(now.punchOut != 0);
    const qreal dim = now.punchEnabled ? 1.0 : 0.5;
    for (SmallTransportButton* b : {punch_, punchIn_, punchOut_}) b->setOpacity(dim);
    const bool range = now.punchIn != 0 || now.punchOut != 0;
    if (range) range_->setPoints(now.punchIn, now.punchOut, displaySampleRate);
    range_->setVisible(range);
}

QRectF TransportCluster::clusterBox() const {
    // The three buttons with 3 points around them.
    const QRect buttons = stop_->geometry().united(record_->geometry());
    return QRectF(buttons).adjusted(-3, -3, 3, 3);
}

void TransportCluster::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF groove(groove_->geometry());
    p.fillRect(QRectF(groove.left(), groove.top(), 1, groove.height()), QColor::fromRgbF(0.627f, 0.647f, 0.824f, 0.06f));
    p.fillRect(QRectF(groove.left() + 1, groove.top(), 1, groove.height()), QColor::fromRgbF(0, 0, 0, 0.3f));

    const QRectF box = clusterBox();
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.cluster-box"));
    FaceCache::paint(p, box, FaceKey{{kind, FaceCache::sizePart(box.size()), FaceCache::themePart()}},
                     [](QPainter& fp, const QRectF& r) {
                         fp.fillPath(continuousRoundedRect(r, kClusterRadius), ZelvarColors::bgInset());
                         strokeInside(fp, r, kClusterRadius, 1, QColor::fromRgbF(0, 0, 0, 0.4f));
                         ZelvarEffects::controlInset(fp, r, kClusterRadius);
                     });
}

} // namespace zv
