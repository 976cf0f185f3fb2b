#include "views/waveform/IdleStateView.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "state/EngineState.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/waveform/EditorButton.h"
#include "views/waveform/ModeCanvases.h"
#include "views/waveform/WaveformEditorView.h"

namespace zv {

namespace {

QFont loadFont() { return ZelvarFonts::themed(11, QFont::Medium); }
QFont rowFont() { return ZelvarFonts::themed(10); }
QFont chipFont() { return ZelvarFonts::themed(8, QFont::Bold); }

QSize textSize(const QFont& f, const QString& s, int padX, int padY)
{
    const QFontMetricsF fm(f);
    return QSize(int(std::ceil(fm.horizontalAdvance(s))) + 2 * padX, int(std::ceil(fm.height())) + 2 * padY);
}

} // namespace

IdleStateView::IdleStateView(WaveformEditorView& editor) : QWidget(&editor), editor_(editor)
{
    EngineState& e = editor_.engineState();
    auto& st = editor_.editorState();
    load_ = new EditorButton(
        textSize(loadFont(), "Load audio", 16, 8),
        [](QPainter& p, const QRectF& r0, bool hovered, bool pressed) {
            const QRectF r = pressed ? QRectF(r0.center() - QPointF(r0.width(), r0.height()) * 0.485,
                                              QSizeF(r0.width(), r0.height()) * 0.97)
                                     : r0.adjusted(1, 1, -1, -3);
            QPainterPath shape;
            shape.addRoundedRect(r, 6, 6);
            if (!pressed) p.fillPath(shape.translated(0, 2), withOpacity(Qt::black, 0.25));
            if (pressed) {
                p.fillPath(shape, ZelvarColors::bgInset());
            } else {
                QLinearGradient g(r.topLeft(), r.bottomLeft());
                g.setColorAt(0, ZelvarColors::bgElevated());
                g.setColorAt(1, ZelvarColors::bgSurface());
                p.fillPath(shape, g);
                p.fillRect(QRectF(r.left() + 2, r.top() + 0.5, r.width() - 4, 1), withOpacity(ZelvarColors::shineColor(), 0.08));
            }
            if (pressed) ZelvarEffects::insetShadow(p, r, withOpacity(Qt::black, 0.5), 3, 1, 6);
            p.strokePath(shape, QPen(hovered ? withOpacity(ZelvarColors::accentPrimary(), 0.3) : ZelvarColors::metalDark(), 1));
            p.setFont(loadFont());
            p.setPen(hovered ? ZelvarColors::accentWarm() : ZelvarColors::metalHighlight());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Load audio"));
        },
        [this] { editor_.importAudioFile(); }, this);
    load_->setFixedFaceSize(load_->sizeHint() + QSize(2, 4));
    load_->setHoverHandler([&st](bool h) { st.idleImportHovered = h; });
    finder_ = new EditorButton(
        textSize(rowFont(), "import from Files", 0, 1),
        [](QPainter& p, const QRectF& r, bool, bool) {
            p.setFont(rowFont());
            p.setPen(withOpacity(ZelvarColors::accentPrimary(), 0.6));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("import from Files"));
        },
        [this] { editor_.openFromFinder(); }, this);
    auto chip = [this](const char* symbol, const QString& text, std::function<bool()> on, std::function<void()> act) {
        const QSize s = textSize(chipFont(), text, 6, 3) + QSize(int(SymbolImage::sideFor(8)) + 3, 0);
        return new EditorButton(
            s,
            [symbol, text, on](QPainter& p, const QRectF& r, bool, bool) {
                const bool lit = on && on();
                QPainterPath shape;
                shape.addRoundedRect(r, 3, 3);
                p.fillPath(shape, lit ? withOpacity(ZelvarColors::accentPrimary(), 0.15) : withOpacity(ZelvarColors::bgElevated(), 0.7));
                const QColor fg = lit ? ZelvarColors::accentPrimary() : withOpacity(ZelvarColors::metalHighlight(), 0.6);
                const qreal side = SymbolImage::sideFor(8);
                SymbolImage::paint(p, QRectF(r.left() + 6, r.center().y() - side / 2, side, side), symbol, fg);
                p.setFont(chipFont());
                p.setPen(fg);
                p.drawText(QRectF(r.left() + 6 + side + 3, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            },
            std::move(act), this);
    };
    copy_ = chip("doc.on.doc", "COPY", nullptr, [&e] { e.copyScopeVector(); });
    ZelvarEffects::tooltip(copy_, QStringLiteral("Copy scope vector to clipboard (TSV)"));
    math_ = chip("function", "MATH", [&e] { return e.showScopeMath.get(); }, [&e] { e.showScopeMath = !e.showScopeMath.get(); });
    ZelvarEffects::tooltip(math_, QStringLiteral("Show waveform math"));
    sync();
}

QString IdleStateView::statsLine(const EngineState& e)
{
    const auto s = e.scopeStats();
    if (s.frames < 1) return {};
    const auto& params = e.riroDurevParams.get();
    const float g = params.size() > 9 ? params[9] : 0.0f;
    return QString::asprintf("%lldf  pk:%.3f  rms:%.3f  mg:%.2f  g:%.2f", static_cast<long long>(s.frames), s.peakL, s.rmsL,
                             e.masterGain.get(), g);
}

void IdleStateView::sync()
{
    const bool sounding = editor_.snapshot().instrumentSounding;
    load_->setVisible(!sounding);
    finder_->setVisible(!sounding);
    copy_->setVisible(sounding);
    math_->setVisible(sounding);
    place();
    update();
    for (QWidget* w : {static_cast<QWidget*>(copy_), static_cast<QWidget*>(math_)}) w->update();
}

void IdleStateView::place()
{
    // The prompt: the button, the "or … or drop a file" row, the formats, 8 apart, centred.
    const QFontMetricsF row(rowFont()), formats(ZelvarFonts::themed(9));
    const double total = load_->height() + 8 + row.height() + 2 + 8 + formats.height();
    const double top = height() / 2.0 - total / 2;
    load_->move(int(width() / 2.0 - load_->width() / 2.0), int(top));
    const double orW = row.horizontalAdvance("or"), dropW = row.horizontalAdvance("or drop a file");
    const double rowW = orW + 4 + finder_->width() + 4 + dropW;
    finder_->move(int(width() / 2.0 - rowW / 2 + orW + 4), int(top + load_->height() + 8));
    // The scope panel: top right, 8 in.
    const int right = width() - 8;
    math_->move(right - math_->width(), 8);
    copy_->move(math_->x() - 6 - copy_->width(), 8);
}

void IdleStateView::resizeEvent(QResizeEvent*) { place(); }

void IdleStateView::showEvent(QShowEvent*)
{
    editor_.startIdleSineTimer();
    sync();
}

void IdleStateView::hideEvent(QHideEvent*) { editor_.stopIdleSineTimer(); }

void IdleStateView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgInset());
    p.setRenderHint(QPainter::Antialiasing);
    const auto& snap = editor_.snapshot();
    ModeCanvases::idleScope(p, QRectF(rect()),
                            {snap.scope, snap.hasTracks, snap.leftPeak, snap.rightPeak, editor_.editorState().idleSinePhase});
    if (!snap.instrumentSounding) {
        const QFont f = rowFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(ZelvarColors::textDisabled());
        const QRectF fr = finder_->geometry();
        p.drawText(QRectF(fr.left() - 4 - fm.horizontalAdvance("or") - 1, fr.top(), fm.horizontalAdvance("or") + 2, fr.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("or"));
        p.drawText(QRectF(fr.right() + 5, fr.top(), 200, fr.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("or drop a file"));
        p.setFont(ZelvarFonts::themed(9));
        p.setPen(withOpacity(ZelvarColors::textDisabled(), 0.25));
        p.drawText(QRectF(0, fr.bottom() + 9, width(), QFontMetricsF(ZelvarFonts::themed(9)).height()), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("WAV, MP3, FLAC, AIFF, OGG, AAC, M4A"));
        return;
    }
    double y = copy_->geometry().bottom() + 5;
    const QString& stats = snap.scopeLine;
    if (!stats.isEmpty()) {
        const QFont f = ZelvarFonts::themed(7, QFont::Medium);
        p.setFont(f);
        p.setPen(withOpacity(ZelvarColors::metalHighlight(), 0.35));
        const double h = QFontMetricsF(f).height();
        p.drawText(QRectF(0, y, width() - 8, h), Qt::AlignRight | Qt::AlignVCenter, stats);
        y += h + 4;
    }
    if (snap.showScopeMath && !snap.mathLines.empty()) {
        const QFont mono = ZelvarFonts::system(9, QFont::Medium, FontDesign::monospaced);
        const QFontMetricsF fm(mono);
        double w = 0;
        for (const auto& l : snap.mathLines) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(l)));
        const double h = snap.mathLines.size() * fm.height() + (snap.mathLines.size() - 1) * 2;
        const QRectF box(width() - 8 - (w + 16), y, w + 16, h + 16);
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        p.fillPath(shape, withOpacity(ZelvarColors::bgElevated(), 0.85));
        p.setFont(mono);
        p.setPen(withOpacity(ZelvarColors::accentPrimary(), 0.7));
        double ly = box.top() + 8;
        for (const auto& l : snap.mathLines) {
            p.drawText(QRectF(box.left() + 8, ly, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(l));
            ly += fm.height() + 2;
        }
    }
}

} // namespace zv
