#include "views/midi/Launchkey49Canvas.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "state/EngineState.h"
#include "state/MIDIControllerPanelModel.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QColor grey(qreal w) { return QColor::fromRgbF(float(w), float(w), float(w)); }
QColor rgb(const Color& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity)); }

// The replica's own colours.
const QColor& bodyColor() { static const QColor c = grey(0.10); return c; }
const QColor& faceColor() { static const QColor c = grey(0.14); return c; }
const QColor& knobRing() { static const QColor c = grey(0.25); return c; }
const QColor& padOff() { static const QColor c = grey(0.18); return c; }
const QColor& whiteKey() { static const QColor c = grey(0.92); return c; }
const QColor& blackKey() { static const QColor c = grey(0.08); return c; }

constexpr std::array<const char*, 12> kNoteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr qreal kKnobPitch = 380.0 / 7.0;

// Text of a fractional size centred on a point: drawn at a reference size and scaled, since
// pixel sizes of fonts are whole numbers.
void centred(QPainter& p, const QString& text, QPointF at, qreal size, QFont::Weight weight, const QColor& color,
             FontDesign design)
{
    if (size <= 0) return;
    constexpr qreal ref = 40;
    const QFont f = ZelvarFonts::system(ref, weight, design);
    const QFontMetricsF fm(f);
    p.save();
    p.translate(at);
    p.scale(size / ref, size / ref);
    p.setFont(f);
    p.setPen(color);
    const qreal w = fm.horizontalAdvance(text);
    p.drawText(QPointF(-w / 2, (fm.ascent() - fm.descent()) / 2), text);
    p.restore();
}
void centred(QPainter& p, const QString& text, QPointF at, qreal size, QFont::Weight weight, const QColor& color)
{
    centred(p, text, at, size, weight, color, ZelvarFonts::design());
}

QString ccText(uint8_t cc) { return QStringLiteral("CC%1").arg(cc); }

} // namespace

std::vector<uint8_t> computeWhiteNotes(int startNote, int keyCount)
{
    std::vector<uint8_t> whites;
    if (keyCount <= 0 || startNote < 0 || startNote >= 128) return whites;
    for (int n = startNote; n < startNote + keyCount && n < 128; ++n) {
        switch (n % 12) {
        case 0: case 2: case 4: case 5: case 7: case 9: case 11: whites.push_back(uint8_t(n)); break;
        default: break;
        }
    }
    return whites;
}

std::vector<BlackKey> computeBlackNotes(const std::vector<uint8_t>& whites)
{
    std::vector<BlackKey> blacks;
    for (size_t i = 0; i < whites.size(); ++i) {
        const int n = whites[i] + 1;
        if (n >= 128) continue;
        switch (n % 12) {
        case 1: case 3: case 6: case 8: case 10: blacks.push_back({uint8_t(n), int(i)}); break;
        default: break;
        }
    }
    return blacks;
}

Launchkey49Canvas::Launchkey49Canvas(const MIDIControllerPanelModel& model, const InstrumentMode& mode, QWidget* parent)
    : QWidget(parent), model_(model), mode_(mode)
{
    setFixedHeight(int(designHeight));
    setMinimumWidth(100);
}

qreal Launchkey49Canvas::scaleFor(QSizeF available)
{
    return std::min({available.height() / designHeight, available.width() / designWidth, 1.5});
}

float Launchkey49Canvas::level(int cc) const
{
    const auto it = model_.ccActivity.find(cc);
    return it == model_.ccActivity.end() ? 0.0f : it->second;
}

std::optional<std::string> Launchkey49Canvas::boundName(uint8_t cc) const
{
    const auto it = model_.ccMappings.find(cc);
    if (it == model_.ccMappings.end()) return std::nullopt;
    return EngineState::paramName(mode_, it->second);
}

void Launchkey49Canvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, QRectF(rect()), scaleFor(size()));
}

void Launchkey49Canvas::draw(QPainter& p, QRectF canvas, qreal s) const
{
    const qreal x0 = canvas.x() + (canvas.width() - designWidth * s) / 2;
    const qreal y0 = canvas.y() + (canvas.height() - designHeight * s) / 2;
    auto at = [&](qreal x, qreal y) { return QPointF(x0 + x * s, y0 + y * s); };
    auto box = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(at(x, y), QSizeF(w * s, h * s)); };
    auto centredBox = [&](qreal cx, qreal cy, qreal w, qreal h) { return box(cx - w / 2, cy - h / 2, w, h); };
    auto fillStroke = [&](const QRectF& r, qreal corner, const QColor& fill, const QColor& line, qreal width) {
        const QPainterPath path = continuousRoundedRect(r, corner * s);
        p.fillPath(path, fill);
        if (width > 0) p.strokePath(path, QPen(line, width * s));
    };
    const ControllerProfile profile = model_.profile;
    const QColor brand = rgb(controllerprofile::brandColor(profile));

    // Body and face.
    const QRectF body = box(0, 0, designWidth, designHeight);
    p.fillPath(continuousRoundedRect(body, 12 * s), bodyColor());
    p.fillPath(continuousRoundedRect(body.adjusted(6 * s, 6 * s, -6 * s, -6 * s), 8 * s), faceColor());
    centred(p, QStringLiteral("LAUNCHKEY"), at(45, 19), 5 * s, QFont::Black, grey(0.35));

    // The display.
    const QRectF lcd = box(390, 10, 56, 16);
    fillStroke(lcd, 2, QColor::fromRgbF(0.05f, 0.12f, 0.08f), grey(0.25), 0.5);
    centred(p, QStringLiteral("16×2 LCD"), lcd.center(), 4 * s, QFont::Medium, QColor::fromRgbF(0.2f, 0.6f, 0.3f));

    // Top buttons; SHIFT stands out.
    struct TopButton {
        const char* text;
        qreal x;
    };
    static constexpr std::array<TopButton, 8> top{{{"OCT–", 120}, {"OCT+", 148}, {"SHIFT", 460}, {"SET", 490},
                                                   {"D.SEL", 680}, {"D.LCK", 712}, {"◄", 755}, {"►", 775}}};
    for (const TopButton& b : top) {
        const bool shift = std::string_view(b.text) == "SHIFT";
        fillStroke(centredBox(b.x, 19, 20, 9), 1.5, grey(shift ? 0.22 : 0.16), grey(shift ? 0.35 : 0.24), 0.5);
        centred(p, QString::fromUtf8(b.text), at(b.x, 19), 3.5 * s, QFont::Bold,
                shift ? ZelvarColors::textSecondary() : ZelvarColors::textDisabled());
    }

    // Faders with their buttons; the ninth is the master.
    constexpr qreal pitch = 40.25;
    for (int i = 0; i <= 8; ++i) {
        const QPointF c = at(18 + pitch * i, 34);
        drawFader(p, c.x(), c.y(), 80 * s, i < 8 ? uint8_t(72 + i) : uint8_t(71), i == 8, s);
    }
    for (int m = 0; m <= 8; ++m) {
        fillStroke(centredBox(18 + pitch * m, 130, pitch - 1, 9), 1.5, grey(0.16), grey(0.24), 0.5);
        centred(p, m < 8 ? QString::number(m + 1) : QStringLiteral("M"), at(18 + pitch * m, 130), 4 * s, QFont::Bold,
                m < 8 ? ZelvarColors::textDisabled() : brand);
    }

    // Transport block.
    struct Transport {
        const char* glyph;
        qreal x, y;
        QColor color;
    };
    const std::array<Transport, 4> transport{{{"►", 370, 108, ZelvarColors::midiGreen()},
                                              {"■", 398, 108, grey(0.5)},
                                              {"●", 370, 126, QColor::fromRgbF(1, 0, 0, 0.7f)},
                                              {"⟲", 398, 126, QColor::fromRgbF(0.3f, 0.4f, 0.9f)}}};
    for (const Transport& t : transport) {
        fillStroke(centredBox(t.x, t.y, 14, 14), 3, grey(0.14), withOpacity(t.color, 0.5), 0.8);
        centred(p, QString::fromUtf8(t.glyph), at(t.x, t.y), 6 * s, QFont::Bold, t.color, FontDesign::standard);
    }

    // Knobs and pads.
    for (int i = 0; i < 8; ++i) {
        const QPointF c = at(470 + kKnobPitch * i, 40);
        drawKnob(p, c.x(), c.y(), 7 * s, uint8_t(21 + i), s);
    }
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i) {
            const QPointF c = at(470 + kKnobPitch * i, row == 0 ? 80 : 120);
            drawPad(p, c.x(), c.y(), 34 * s, uint8_t(36 + 8 * row + i), 8 * row + i, s);
        }

    // Separator in the brand colour.
    p.setPen(QPen(withOpacity(brand, 0.3), 1 * s));
    p.drawLine(at(12, 150), at(888, 150));

    // Wheels: pitch bend with its fixed centre mark, modulation at CC 1's level.
    for (auto [name, x] : {std::pair{"PB", 18.0}, std::pair{"MW", 40.0}}) {
        fillStroke(centredBox(x, 158 + 80, 14, 160), 3, grey(0.08), grey(0.2), 0.5);
        centred(p, QString::fromLatin1(name), at(x, 158 - 6), 6 * s, QFont::Bold, ZelvarColors::textDisabled());
    }
    p.setPen(QPen(grey(0.3), 0.5 * s));
    p.drawLine(at(18 - 7 + 3, 158 + 80), at(18 + 7 - 3, 158 + 80));
    const float mw = level(1);
    p.setPen(QPen(withOpacity(ZelvarColors::midiGreen(), std::min(1.0, double(mw) + 0.3)), 1 * s));
    const qreal mwY = 158 + 160 * (1 - double(mw));
    p.drawLine(at(40 - 7 + 3, mwY), at(40 + 7 - 3, mwY));

    const QPointF kb = at(64, 158);
    drawKeyboardStrip(p, kb.x(), kb.y(), 822 * s, s);
}

void Launchkey49Canvas::drawFader(QPainter& p, qreal cx, qreal y, qreal h, uint8_t cc, bool isMaster, qreal s) const
{
    const float v = level(cc);
    const QPainterPath track = continuousRoundedRect(QRectF(cx - 6 * s, y, 12 * s, h), 3 * s);
    p.fillPath(track, grey(0.08));
    p.strokePath(track, QPen(grey(0.2), 0.5 * s));
    const QColor cap = isMaster ? rgb(controllerprofile::brandColor(model_.profile))
                                : (v > 0.05f ? ZelvarColors::midiGreen() : grey(0.35));
    p.fillPath(continuousRoundedRect(QRectF(cx - 9 * s, y + (1 - double(v)) * h - 5 * s, 18 * s, 10 * s), 2 * s), cap);
    const qreal below = y + h + 8 * s;
    if (isMaster) {
        centred(p, QStringLiteral("MST"), {cx, below}, 6 * s, QFont::Bold, ZelvarColors::textDisabled());
    } else if (const auto name = boundName(cc)) {
        centred(p, QString::fromStdString(*name), {cx, below}, 5.5 * s, QFont::Bold, ZelvarColors::accentPrimary());
        centred(p, ccText(cc), {cx, y + h + 15 * s}, 4.5 * s, QFont::Medium, withOpacity(ZelvarColors::textDisabled(), 0.6));
    } else {
        centred(p, ccText(cc), {cx, below}, 6 * s, QFont::Bold, ZelvarColors::textDisabled());
    }
}

void Launchkey49Canvas::drawKnob(QPainter& p, qreal cx, qreal cy, qreal r, uint8_t cc, qreal s) const
{
    const float v = level(cc);
    const bool active = v > 0.05f;
    const QPointF c(cx, cy);
    p.setBrush(active ? withOpacity(ZelvarColors::midiGreen(), 0.15) : grey(0.12));
    p.setPen(QPen(active ? ZelvarColors::midiGreen() : knobRing(), 2 * s));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    const double theta = knobPointerAngle(v) * std::numbers::pi / 180.0;
    p.setPen(QPen(Qt::white, 2 * s));
    p.drawLine(c, QPointF(cx + 0.65 * r * std::cos(theta), cy - 0.65 * r * std::sin(theta)));
    if (const auto name = boundName(cc)) {
        centred(p, QString::fromStdString(*name), {cx, cy + r + 8 * s}, 6 * s, QFont::Bold, ZelvarColors::accentPrimary());
        centred(p, ccText(cc), {cx, cy + r + 17 * s}, 5 * s, QFont::Medium, withOpacity(ZelvarColors::textDisabled(), 0.6));
    } else {
        centred(p, ccText(cc), {cx, cy + r + 8 * s}, 7 * s, QFont::Bold, ZelvarColors::textDisabled());
    }
}

void Launchkey49Canvas::drawPad(QPainter& p, qreal cx, qreal cy, qreal size, uint8_t note, int padIdx, qreal s) const
{
    const std::vector<uint8_t> padCCs = controllerprofile::padCCs(model_.profile);
    const bool hasCC = padIdx >= 0 && size_t(padIdx) < padCCs.size();
    const bool lit = model_.activeNotes.contains(note) || (hasCC && level(padCCs[size_t(padIdx)]) > 0.05f);
    const QColor brand = rgb(controllerprofile::brandColor(model_.profile));
    const QRectF pad(cx - size / 2, cy - size / 2, size, size);
    if (lit) p.fillPath(continuousRoundedRect(pad.adjusted(-2 * s, -2 * s, 2 * s, 2 * s), 6 * s), withOpacity(brand, 0.3));
    p.fillPath(continuousRoundedRect(pad, 4 * s), lit ? brand : padOff());
    centred(p, QString::fromLatin1(kNoteNames[note % 12]), {cx, cy}, 8 * s, QFont::Bold,
            lit ? QColor(Qt::white) : ZelvarColors::textDisabled());
    if (hasCC)
        centred(p, ccText(padCCs[size_t(padIdx)]), {cx, cy + size / 2 + 6 * s}, 5 * s, QFont::Medium,
                withOpacity(ZelvarColors::textDisabled(), 0.6));
}

void Launchkey49Canvas::drawKeyboardStrip(QPainter& p, qreal x, qreal y, qreal availW, qreal s) const
{
    const int start = controllerprofile::startNote(model_.profile);
    const int count = controllerprofile::keyCount(model_.profile);
    const std::vector<uint8_t> whites = computeWhiteNotes(start, count);
    if (whites.empty()) return;
    const qreal w = availW / qreal(whites.size());
    const QColor green = ZelvarColors::midiGreen();
    for (size_t i = 0; i < whites.size(); ++i) {
        const bool held = model_.activeNotes.contains(whites[i]);
        const QPainterPath key = continuousRoundedRect(QRectF(x + w * qreal(i), y, w - s, 160 * s), 2 * s);
        p.fillPath(key, held ? green : whiteKey());
        if (held) p.strokePath(key, QPen(green, 1.5 * s));
    }
    for (const BlackKey& b : computeBlackNotes(whites)) {
        if (b.note >= start + count) continue;
        const bool held = model_.activeNotes.contains(b.note);
        const QPainterPath key = continuousRoundedRect(
            QRectF(x + w * (b.afterWhite + 1) - 0.29 * w - 2 * s, y, 0.58 * w, 0.61 * 160 * s), 2 * s);
        p.fillPath(key, held ? green : blackKey());
        if (held) p.strokePath(key, QPen(ZelvarColors::midiFlash(), 1.5 * s));
    }
}

} // namespace zv
