#include "views/pianoroll/PianoRollEditor.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"

namespace zv {

namespace {

std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

uint8_t clampNote(int n) { return uint8_t(std::clamp(n, 0, 127)); }

} // namespace

PianoRollEditor::PianoRollEditor(EngineState& state, std::optional<MIDIClip> clip,
                                 std::function<void(const MIDIClip&)> changed, QObject* parent)
    : QObject(parent), onClipChanged(std::move(changed)), state_(state), clip_(std::move(clip))
{
}

uint8_t PianoRollEditor::noteAt(qreal y) const
{
    const double row = std::trunc(y / zoomY);
    return clampNote(int(std::clamp(double(scrollY) - row, -1.0, 128.0)));
}

double PianoRollEditor::snapBeat(double b) const
{
    const double g = pianoroll::beatsPerSnap(snapResolution);
    if (g <= 0) return b;
    return g * std::floor(b / g);
}

void PianoRollEditor::loadClip()
{
    if (!clip_) return;
    const double bpm = state_.projectBPM.get();
    std::vector<PianoRollNote> loaded;
    loaded.reserve(clip_->notes.size());
    for (const MidiNoteData& n : clip_->notes) loaded.push_back(pianoroll::noteFromData(n, bpm, newId()));
    notes = std::move(loaded);
    emit changed();
}

MIDIClip PianoRollEditor::buildClip() const
{
    const double bpm = state_.projectBPM.get();
    MIDIClip out = clip_ ? *clip_ : MIDIClip::empty(0, 16, 0);
    out.notes.clear();
    double duration = out.durationBeats;
    for (const PianoRollNote& n : notes) {
        out.notes.push_back(pianoroll::noteToData(n, bpm));
        duration = std::max(duration, n.startBeat + n.durationBeats);
    }
    out.durationBeats = duration;
    return out;
}

void PianoRollEditor::notifyClipChanged()
{
    if (onClipChanged) onClipChanged(buildClip());
}

std::optional<PianoRollEditor::Hit> PianoRollEditor::hitTestNote(QPointF p) const
{
    const double beat = beatAt(p.x());
    const uint8_t row = noteAt(p.y());
    for (const PianoRollNote& n : notes) {
        if (n.note != row || !(n.startBeat <= beat && beat < n.startBeat + n.durationBeats)) continue;
        const bool edge = p.x() > (n.startBeat + n.durationBeats - scrollX) * zoomX - edgeZoneWidth();
        return Hit{n, edge};
    }
    return std::nullopt;
}

PianoRollNote* PianoRollEditor::find(const std::string& id)
{
    for (PianoRollNote& n : notes)
        if (n.id == id) return &n;
    return nullptr;
}

std::vector<const PianoRollNote*> PianoRollEditor::selectedNotes() const
{
    std::vector<const PianoRollNote*> out;
    for (const PianoRollNote& n : notes)
        if (selectedNoteIds.contains(n.id)) out.push_back(&n);
    return out;
}

void PianoRollEditor::beginMove(const PianoRollNote& n, QPointF start, bool select)
{
    dragMode = NoteDragMode::moving;
    dragNoteId = n.id;
    dragOrigStartBeat = n.startBeat;
    dragOrigNote = n.note;
    dragOrigDuration = n.durationBeats;
    dragStartBeat = beatAt(start.x());
    dragStartNote = noteAt(start.y());
    if (select && !selectedNoteIds.contains(n.id)) {
        if (shiftHeld) selectedNoteIds.insert(n.id);
        else selectedNoteIds = {n.id};
    }
    dragGroupOriginals.clear();
    if (selectedNoteIds.contains(n.id) && selectedNoteIds.size() > 1) {
        for (const PianoRollNote& o : notes)
            if (selectedNoteIds.contains(o.id)) dragGroupOriginals.push_back({o.id, o.startBeat, o.note});
    }
}

void PianoRollEditor::handleGridDrag(QPointF location, QPointF start)
{
    const double beat = beatAt(location.x());
    const int row = noteAt(location.y());
    switch (dragMode) {
    case NoteDragMode::moving: {
        const double db = beat - dragStartBeat;
        const int dn = row - dragStartNote;
        if (dragNoteId) {
            if (PianoRollNote* n = find(*dragNoteId)) {
                n->startBeat = snapBeat(dragOrigStartBeat + db);
                n->note = clampNote(dragOrigNote + dn);
            }
        }
        for (const GroupOriginal& g : dragGroupOriginals) {
            if (dragNoteId && g.id == *dragNoteId) continue;
            if (PianoRollNote* n = find(g.id)) {
                n->startBeat = snapBeat(g.startBeat + db);
                n->note = clampNote(g.note + dn);
            }
        }
        break;
    }
    case NoteDragMode::resizing:
        if (dragNoteId)
            if (PianoRollNote* n = find(*dragNoteId))
                n->durationBeats = std::max(minimumLength(), snapBeat(beat) - n->startBeat);
        break;
    case NoteDragMode::marquee:
        marqueeEnd = location;
        break;
    case NoteDragMode::pencilDrag:
        if (dragNoteId)
            if (PianoRollNote* n = find(*dragNoteId))
                n->durationBeats = std::max(minimumLength(), snapBeat(beat) - dragOrigStartBeat);
        break;
    case NoteDragMode::none:
        switch (currentTool) {
        case PianoRollTool::select: {
            const auto hit = hitTestNote(start);
            if (!hit) {
                dragMode = NoteDragMode::marquee;
                marqueeStart = start;
                marqueeEnd = location;
                if (!shiftHeld) selectedNoteIds.clear();
            } else if (hit->onRightEdge) {
                dragMode = NoteDragMode::resizing;
                dragNoteId = hit->note.id;
                dragOrigDuration = hit->note.durationBeats;
            } else {
                beginMove(hit->note, start, true);
            }
            break;
        }
        case PianoRollTool::pencil: {
            const auto hit = hitTestNote(start);
            if (!hit) {
                PianoRollNote n;
                n.id = newId();
                n.note = noteAt(start.y());
                n.velocity = 100;
                n.startBeat = snapBeat(beatAt(start.x()));
                n.durationBeats = creationLength();
                notes.push_back(n);
                dragMode = NoteDragMode::pencilDrag;
                dragNoteId = n.id;
                dragOrigStartBeat = n.startBeat;
                previewNote(n.note);
            } else {
                beginMove(hit->note, start, false);
            }
            break;
        }
        case PianoRollTool::eraser:
            std::erase_if(notes, [&](const PianoRollNote& n) {
                return n.note == row && n.startBeat <= beat && beat < n.startBeat + n.durationBeats;
            });
            break;
        }
        break;
    }
    emit changed();
}

void PianoRollEditor::handleGridDragEnd(QPointF location, QPointF start)
{
    if (std::hypot(location.x() - start.x(), location.y() - start.y()) < 3 && dragMode == NoteDragMode::none) {
        const double beat = beatAt(start.x());
        const uint8_t row = noteAt(start.y());
        switch (currentTool) {
        case PianoRollTool::select: toggleSelectNote(beat, row, shiftHeld); break;
        case PianoRollTool::pencil:
            if (!hitTestNote(start)) addNote(beat, row);
            break;
        case PianoRollTool::eraser: removeNote(beat, row); break;
        }
    }
    if (dragMode == NoteDragMode::marquee && marqueeStart && marqueeEnd) {
        const double lo = beatAt(std::min(marqueeStart->x(), marqueeEnd->x()));
        const double hi = beatAt(std::max(marqueeStart->x(), marqueeEnd->x()));
        const int top = noteAt(std::min(marqueeStart->y(), marqueeEnd->y()));
        const int bottom = noteAt(std::max(marqueeStart->y(), marqueeEnd->y()));
        for (const PianoRollNote& n : notes)
            if (lo < n.startBeat + n.durationBeats && n.startBeat < hi && bottom <= n.note && n.note <= top)
                selectedNoteIds.insert(n.id);
    }
    dragMode = NoteDragMode::none;
    dragNoteId.reset();
    dragGroupOriginals.clear();
    marqueeStart.reset();
    marqueeEnd.reset();
    emit changed();
    notifyClipChanged();
}

void PianoRollEditor::addNote(double beat, uint8_t note)
{
    PianoRollNote n;
    n.id = newId();
    n.note = note;
    n.velocity = 100;
    n.startBeat = snapBeat(beat);
    n.durationBeats = creationLength();
    notes.push_back(n);
    emit changed();
}

void PianoRollEditor::removeNote(double beat, uint8_t note)
{
    std::erase_if(notes, [&](const PianoRollNote& n) {
        return n.note == note && n.startBeat <= beat && beat < n.startBeat + n.durationBeats;
    });
    emit changed();
}

void PianoRollEditor::toggleSelectNote(double beat, uint8_t note, bool additive)
{
    const PianoRollNote* hit = nullptr;
    for (const PianoRollNote& n : notes)
        if (n.note == note && n.startBeat <= beat && beat < n.startBeat + n.durationBeats) {
            hit = &n;
            break;
        }
    if (!hit) {
        if (!additive) selectedNoteIds.clear();
    } else if (additive) {
        if (!selectedNoteIds.erase(hit->id)) selectedNoteIds.insert(hit->id);
    } else {
        selectedNoteIds = {hit->id};
    }
    emit changed();
}

void PianoRollEditor::setTool(PianoRollTool t)
{
    currentTool = t;
    emit changed();
}

void PianoRollEditor::setSnap(SnapResolution s)
{
    snapResolution = s;
    emit changed();
}

void PianoRollEditor::quantizeSelected()
{
    if (snapResolution == SnapResolution::off) return;
    const double g = pianoroll::beatsPerSnap(snapResolution);
    for (const std::string& id : selectedNoteIds) {
        PianoRollNote* n = find(id);
        if (!n) continue;
        n->startBeat = snapBeat(n->startBeat);
        n->durationBeats = std::max(g, g * std::round(n->durationBeats / g));
    }
    emit changed();
    notifyClipChanged();
}

void PianoRollEditor::deleteSelected()
{
    std::erase_if(notes, [&](const PianoRollNote& n) { return selectedNoteIds.contains(n.id); });
    selectedNoteIds.clear();
    emit changed();
    notifyClipChanged();
}

void PianoRollEditor::selectAll()
{
    selectedNoteIds.clear();
    for (const PianoRollNote& n : notes) selectedNoteIds.insert(n.id);
    emit changed();
}

void PianoRollEditor::zoomIn()
{
    zoomX = std::min(zoomX + 10, kZoomXMax);
    emit changed();
}

void PianoRollEditor::zoomOut()
{
    zoomX = std::max(zoomX - 10, kZoomXMin);
    emit changed();
}

int PianoRollEditor::velocityForY(qreal y, qreal laneHeight)
{
    if (!(laneHeight > 0)) return 1;
    const double v = std::trunc((1.0 - y / laneHeight) * 127.0);
    return int(std::clamp(v, 1.0, 127.0));
}

void PianoRollEditor::handleVelocityDrag(QPointF p, qreal laneHeight)
{
    const int velocity = velocityForY(p.y(), laneHeight);
    const double target = scrollX + (p.x() - kKeyboardWidth) / zoomX;
    PianoRollNote* best = nullptr;
    double bestDistance = 1.0;
    for (PianoRollNote& n : notes) {
        const double d = std::abs(n.startBeat + n.durationBeats * 0.5 - target);
        if (d < bestDistance) {
            bestDistance = d;
            best = &n;
        }
    }
    if (!best) return;
    best->velocity = uint8_t(velocity);
    emit changed();
}

void PianoRollEditor::setVelocity(const std::string& id, uint8_t velocity)
{
    PianoRollNote* n = find(id);
    if (!n) return;
    n->velocity = velocity;
    emit changed();
    notifyClipChanged();
}

void PianoRollEditor::scrollWheel(double dx, double dy, bool option)
{
    if (option) {
        zoomY = std::clamp(zoomY - 0.5 * dy, kZoomYMin, kZoomYMax);
    } else {
        scrollX = std::max(0.0, scrollX - dx / zoomX);
        scrollY = std::clamp(scrollY + int(std::trunc(dy / zoomY)), kScrollYMin, kScrollYMax);
    }
    emit changed();
}

void PianoRollEditor::magnify(double magnification)
{
    if (!(magnification > 0) || !std::isfinite(magnification)) return;
    zoomX = std::clamp(zoomX * magnification, kZoomXMin, kZoomXMax);
    emit changed();
}

void PianoRollEditor::keyboardPress(qreal y)
{
    const int row = int(std::trunc(y / zoomY));
    const uint8_t p = clampNote(int(std::clamp(double(scrollY) - row, -1.0, 128.0)));
    if (previewingNote == p) return;
    if (previewingNote) state_.routeNoteOff(*previewingNote, 255);
    previewingNote = p;
    state_.routeNoteOn(p, 100, 0);
    emit changed();
}

void PianoRollEditor::keyboardRelease()
{
    if (!previewingNote) return;
    state_.routeNoteOff(*previewingNote, 255);
    previewingNote.reset();
    emit changed();
}

void PianoRollEditor::previewNote(uint8_t note)
{
    state_.routeNoteOn(note, 100, 0);
    QPointer<EngineState> s(&state_);
    QTimer::singleShot(kPreviewMs, &state_, [s, note] {
        if (s) s->routeNoteOff(note, 255);
    });
}

} // namespace zv
