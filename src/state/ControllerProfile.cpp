#include "state/ControllerProfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace zv::controllerprofile {

namespace {

using P = ControllerProfile;

std::vector<uint8_t> run(int from, int to)
{
    std::vector<uint8_t> v;
    for (int c = from; c <= to; ++c) v.push_back(static_cast<uint8_t>(c));
    return v;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<const char*> patterns(P p)
{
    switch (p) {
    case P::akaiMidiMix: return {"midi mix"};
    case P::lcxl: return {"launch control", "lcxl"};
    case P::mpkMini: return {"mpk mini"};
    case P::nanoKontrol: return {"nanokontrol", "nano kontrol"};
    case P::launchpad: return {"launchpad"};
    case P::mvavePad: return {"sinco", "smc-pad", "m-vave", "starrypad"};
    default: return {};
    }
}

std::string listed(const std::vector<std::string>& names)
{
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out + "]";
}

} // namespace

const char* displayName(P p)
{
    switch (p) {
    case P::launchkey49: return "LAUNCHKEY MK4 49";
    case P::launchkey25: return "NOVATION LAUNCHKEY 25";
    case P::akaiMidiMix: return "AKAI MIDI MIX";
    case P::lcxl: return "LAUNCH CONTROL XL";
    case P::mpkMini: return "AKAI MPK MINI";
    case P::nanoKontrol: return "KORG NANOKONTROL";
    case P::launchpad: return "NOVATION LAUNCHPAD";
    case P::mvavePad: return "M-VAVE SMC-PAD";
    case P::generic: return "MIDI CONTROLLER";
    }
    return "MIDI CONTROLLER";
}

Color brandColor(P p)
{
    switch (p) {
    case P::launchkey49:
    case P::launchkey25:
    case P::launchpad: return {0.45, 0.7, 1.0};
    case P::akaiMidiMix: return {1.0, 0.55, 0.15};
    case P::lcxl: return {0.15, 0.85, 0.65};
    case P::mpkMini: return {0.85, 0.15, 0.15};
    case P::nanoKontrol: return {0.2, 0.4, 0.9};
    case P::mvavePad: return {0.1, 0.75, 0.9};
    case P::generic: return {0.5, 0.5, 0.5};
    }
    return {0.5, 0.5, 0.5};
}

int keyCount(P p)
{
    switch (p) {
    case P::launchkey49: return 49;
    case P::launchkey25:
    case P::mpkMini: return 25;
    default: return 0;
    }
}

uint8_t startNote(P p) { return p == P::launchkey49 ? 36 : 48; }

std::vector<uint8_t> padCCs(P p)
{
    if (p == P::launchkey49) return run(104, 119);
    if (p == P::launchkey25) return run(104, 111);
    return {};
}

std::vector<uint8_t> knobCCs(P p) { return p == P::launchkey49 ? run(21, 28) : std::vector<uint8_t>{}; }

std::vector<uint8_t> faderCCs(P p)
{
    switch (p) {
    case P::launchkey49: return run(72, 79);
    case P::akaiMidiMix: return {19, 23, 27, 31, 49, 53, 57, 61};
    case P::lcxl: return run(5, 12);
    default: return {};
    }
}

std::optional<uint8_t> masterFaderCC(P p) { return p == P::launchkey49 ? std::optional<uint8_t>(71) : std::nullopt; }

std::vector<std::vector<uint8_t>> knobRowCCs(P p)
{
    if (p == P::akaiMidiMix)
        return {{16, 20, 24, 28, 46, 50, 54, 58}, {17, 21, 25, 29, 47, 51, 55, 59}, {18, 22, 26, 30, 48, 52, 56, 60}};
    if (p == P::lcxl) return {run(13, 20), run(21, 28), run(29, 36)};
    return {};
}

ControllerProfile detect(const std::vector<std::string>& endpoints, const std::vector<std::string>& devices)
{
    std::vector<std::string> candidates;
    for (const auto& n : endpoints) candidates.push_back(lower(n));
    for (const auto& n : devices) candidates.push_back(lower(n));
    log::line("[MIDIController] detect — endpoints: " + listed(endpoints) + ", devices: " + listed(devices));
    auto anyHas = [&](const char* text) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](const std::string& c) { return c.find(text) != std::string::npos; });
    };
    auto matched = [](P p) {
        log::line(std::string("[MIDIController] matched: ") + displayName(p));
        return p;
    };
    if (anyHas("launchkey")) return matched(anyHas("49") || anyHas("61") ? P::launchkey49 : P::launchkey25);
    for (P p : allCases)
        for (const char* pattern : patterns(p))
            if (anyHas(pattern)) return matched(p);
    log::line("[MIDIController] no match, using generic");
    return P::generic;
}

ControllerProfile detect(const std::vector<std::string>& endpoints) { return detect(endpoints, scanMIDIDeviceNames()); }

std::vector<std::string> scanMIDIDeviceNames(const std::string& root)
{
    // "cards" holds two lines per card: " N [id   ]: driver - name" and an indented long name.
    std::vector<std::string> out;
    QFile cards(QString::fromStdString(root + "/cards"));
    if (!cards.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    const QStringList lines = QString::fromUtf8(cards.readAll()).split('\n');
    static const QRegularExpression head(QStringLiteral("^\\s*(\\d+)\\s+\\[[^\\]]*\\]:\\s*\\S+\\s+-\\s+(.*)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const auto m = head.match(lines[i]);
        if (!m.hasMatch()) continue;
        const QDir card(QString::fromStdString(root) + "/card" + m.captured(1));
        if (card.entryList({QStringLiteral("midi*")}, QDir::AllEntries | QDir::System).isEmpty()) continue;
        const QString name = m.captured(2).trimmed();
        if (!name.isEmpty()) out.push_back(name.toStdString());
        if (i + 1 < lines.size() && !head.match(lines[i + 1]).hasMatch()) {
            const QString longName = lines[i + 1].trimmed();
            if (!longName.isEmpty()) out.push_back(longName.toStdString());
        }
    }
    return out;
}

} // namespace zv::controllerprofile

namespace zv {

const Color& MIDIControllerRegistry::lcxlAccent()
{
    static const Color c = controllerprofile::brandColor(ControllerProfile::lcxl);
    return c;
}

const Color& MIDIControllerRegistry::launchkeyAccent()
{
    static const Color c = controllerprofile::brandColor(ControllerProfile::launchkey49);
    return c;
}

} // namespace zv
