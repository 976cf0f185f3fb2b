#include "views/midi/MidiLearnableModifier.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>

#include "state/EngineState.h"
#include "views/controls/ControllerAccent.h"
#include "views/controls/Popover.h"
#include "views/midi/MidiMappingPopover.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr const char* kModifierProperty = "zvMidiLearnableModifier";

// A frame with a soft glow, inside the control's rectangle.
void glowFrame(QPainter& p, const QRectF& r, const QColor& color, qreal glowRadius) {
    const QRectF frame = r.adjusted(1, 1, -1, -1);
    QColor glow = color;
    for (qreal spread = glowRadius; spread > 0; spread -= 2) {
        glow.setAlphaF(float(0.6 * color.alphaF() * (1 - spread / (glowRadius + 1)) * 0.35));
        p.strokePath(continuousRoundedRect(frame, 4), QPen(glow, 2 + spread, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    QPen pen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.strokePath(continuousRoundedRect(frame, 4), pen);
}

} // namespace

MidiLearnableModifier::MidiLearnableModifier(EngineState& state, QWidget* control, uint32_t paramId)
    : QWidget(control), state_(state), paramId_(paramId), flashEpoch_(state.ccFlashEpoch.get()),
      mode_(state.instrumentMode.kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->setProperty(kModifierProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    control->installEventFilter(this);
    setGeometry(control->rect());
    armedSeen_ = isArmed();
    applyAccent();
    connect(&state_, &EngineState::changed, this, &MidiLearnableModifier::stateChanged);
    show();
    raise();
}

MidiLearnableModifier* MidiLearnableModifier::of(const QWidget* control) {
    if (!control) return nullptr;
    return qobject_cast<MidiLearnableModifier*>(control->property(kModifierProperty).value<QObject*>());
}

void MidiLearnableModifier::setParamId(uint32_t id) {
    if (id == paramId_) return;
    paramId_ = id;
    armedSeen_ = isArmed();
    applyAccent();
    update();
}

std::optional<int> MidiLearnableModifier::mappedCC() const {
    // The lowest controller the MIDI input routes to the parameter, learned or from the
    // instrument's map.
    const auto json = state_.midiGetMappings();
    if (!json) return std::nullopt;
    std::optional<int> lowest;
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(*json)).array();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("param_id")).toDouble(-1) != double(paramId_)) continue;
        const int cc = o.value(QStringLiteral("cc")).toInt(-1);
        if (cc >= 0 && (!lowest || cc < *lowest)) lowest = cc;
    }
    return lowest;
}

bool MidiLearnableModifier::isArmed() const { return state_.midiLearnArmedParamId.get() == paramId_; }

std::optional<QColor> MidiLearnableModifier::zoneColor() const {
    const auto c = EngineState::controllerColor(paramId_, state_.instrumentMode);
    if (!c) return std::nullopt;
    return QColor::fromRgbF(float(c->red), float(c->green), float(c->blue));
}

void MidiLearnableModifier::applyAccent() {
    QWidget* c = control();
    // The override may be set on the control itself or further up; the zone colour otherwise.
    const auto over = ControllerAccent::override(c);
    const std::optional<QColor> accent = over ? over : zoneColor();
    if (accentSet_ && accent == accent_) return;
    accentSet_ = true;
    accent_ = accent;
    ControllerAccent::setColor(c, accent);
}

void MidiLearnableModifier::stateChanged() {
    if (state_.instrumentMode.kind != mode_) {
        mode_ = state_.instrumentMode.kind;
        applyAccent();
        if (flashing_) update();
    }
    const bool armed = isArmed();
    if (armed != armedSeen_) {
        armedSeen_ = armed;
        update();
    }
    if (state_.ccFlashEpoch.get() != flashEpoch_) {
        flashEpoch_ = state_.ccFlashEpoch.get();
        const auto flashed = state_.ccFlashedParamId.get();
        if (flashed && *flashed == int64_t(paramId_)) {
            flashing_ = true;
            update();
            // Each flash clears itself, so a moving controller blinks the frame.
            QTimer::singleShot(kFlashMs, this, [this] {
                flashing_ = false;
                update();
            });
        }
    }
    if (popoverOpen()) popoverContent()->setState(mappedCC(), armed);
}

void MidiLearnableModifier::openPopover() {
    if (popoverOpen()) return;
    if (popover_) popover_->deleteLater();
    auto* content = new MidiMappingPopover(paramId_, mappedCC(), isArmed());
    connect(content, &MidiMappingPopover::learnRequested, this, &MidiLearnableModifier::learn);
    connect(content, &MidiMappingPopover::clearRequested, this, &MidiLearnableModifier::clear);
    connect(content, &MidiMappingPopover::cancelRequested, this, &MidiLearnableModifier::cancel);
    popover_ = new Popover(control(), content);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->open();
}

MidiMappingPopover* MidiLearnableModifier::popoverContent() const {
    return popover_ ? static_cast<MidiMappingPopover*>(popover_->content()) : nullptr;
}

bool MidiLearnableModifier::popoverOpen() const { return popover_ && popover_->isVisible(); }

void MidiLearnableModifier::learn() {
    // Re-learning replaces: the controller learned next is the parameter's only one.
    if (mappedCC()) state_.midiRemoveMapping(paramId_);
    state_.midiLearnArmedParamId = paramId_;
    state_.midiLearnArm(paramId_);
    if (popoverOpen()) popoverContent()->setState(mappedCC(), true);
}

void MidiLearnableModifier::clear() {
    state_.midiRemoveMapping(paramId_);
    state_.midiLearnArmedParamId = std::nullopt;
    if (popoverOpen()) popoverContent()->setState(mappedCC(), false);
}

void MidiLearnableModifier::cancel() {
    state_.midiLearnArmedParamId = std::nullopt;
    state_.midiLearnDisarm();
    if (popover_) popover_->close();
}

bool MidiLearnableModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control()) {
        switch (event->type()) {
        case QEvent::Resize: setGeometry(control()->rect()); break;
        case QEvent::ChildAdded: QTimer::singleShot(0, this, [this] { raise(); }); break;
        case QEvent::Show:
        case QEvent::ParentChange: applyAccent(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MidiLearnableModifier::paintEvent(QPaintEvent*) {
    const bool armed = isArmed();
    const std::optional<QColor> zone = flashing_ && !armed ? zoneColor() : std::nullopt;
    if (!armed && !zone) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (!armed) {
        glowFrame(p, r, *zone, 6);
        return;
    }
    glowFrame(p, r, ZelvarColors::midiGreen(), 4);
    // The "LEARN" badge on the top trailing corner.
    const QFont font = ZelvarFonts::system(7, QFont::Black, FontDesign::monospaced);
    const QFontMetricsF fm(font);
    const QSizeF badge(fm.horizontalAdvance(QStringLiteral("LEARN")) + 6, fm.height() + 2);
    const QRectF box(r.right() - badge.width(), r.top(), badge.width(), badge.height());
    p.fillPath(continuousRoundedRect(box, 2), ZelvarColors::midiGreen());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("LEARN"));
}

} // namespace zv
