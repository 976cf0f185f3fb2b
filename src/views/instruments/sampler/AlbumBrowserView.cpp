#include "views/instruments/sampler/AlbumBrowserView.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "state/SamplePlayerOperations.h"
#include "views/instruments/sampler/ArcadeButton.h"
#include "views/instruments/sampler/ArcadeFaces.h"

namespace zv {

using namespace album;
using arcade::Painted;

namespace {

QFont sysFont(qreal size, QFont::Weight w, FontDesign d = FontDesign::standard)
{
    return ZelvarFonts::system(size, w, d);
}
QFont mono(qreal size, QFont::Weight w = QFont::Normal) { return sysFont(size, w, FontDesign::monospaced); }

qreal textWidth(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

// Draws `s` left-aligned at x in the vertical band of r; returns the x after it.
qreal drawAt(QPainter& p, qreal x, const QRectF& band, const QFont& f, const QColor& c, const QString& s)
{
    p.setFont(f);
    p.setPen(c);
    const qreal w = textWidth(f, s);
    p.drawText(QRectF(x, band.top(), w + 1, band.height()), Qt::AlignLeft | Qt::AlignVCenter, s);
    return x + w;
}

void densityDots(QPainter& p, qreal x, qreal cy, double density, const QColor& c)
{
    const int lit = std::min(5, static_cast<int>(density * 0.5));
    for (int i = 0; i < 5; ++i) {
        QPainterPath dot;
        dot.addEllipse(QRectF(x + i * 5, cy - 1.5, 3, 3));
        p.fillPath(dot, i < lit ? withOpacity(c, 0.5) : withOpacity(colors::dimText(), 0.12));
    }
}

constexpr int kTrackRowHeight = 46;

int cardHeight()
{
    return int(8 + QFontMetricsF(sysFont(9, QFont::Medium)).height() + 4 + QFontMetricsF(mono(11, QFont::DemiBold)).height() + 4 +
               QFontMetricsF(mono(9)).height() + 4 + SymbolImage::sideFor(14) + 8);
}

} // namespace

AlbumBrowserView::AlbumBrowserView(EngineState& engine, QWidget* parent)
    : StateView(engine, parent), wavDir_(album::wavDir(QDir::homePath())), slicesDir_(album::slicesDir(QDir::homePath()))
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    auto* header = new Painted(QSize(300, 44), [](QPainter& p, const QRectF& r) {
        const QRectF band = r.adjusted(16, 10, -16, -10);
        qreal x = drawAt(p, band.left(), band, ZelvarFonts::system(20, QFont::ExtraBold, FontDesign::monospaced, 5),
                         colors::accent(), albumTitle().toUpper());
        QFont artist = sysFont(14, QFont::Medium);
        artist.setFamily(QStringLiteral("DejaVu Serif"));
        artist.setItalic(true);
        drawAt(p, x + 10, band, artist, colors::dimText(), artistName());
        const QString figures = QString::asprintf("%lld", static_cast<long long>(totalMinutes())) +
                                QStringLiteral(" min  \u00b7  104 fragments");
        p.setFont(mono(11));
        p.setPen(withOpacity(colors::dimText(), 0.6));
        p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, figures);
    });
    header->setFixedHeight(44);
    l->addWidget(header);

    auto* tabBar = new QWidget;
    auto* tl = new QHBoxLayout(tabBar);
    tl->setContentsMargins(12, 4, 12, 4);
    tl->setSpacing(2);
    for (AlbumTab tab : tabs()) {
        const QString name = rawValue(tab);
        const QString count = tab == AlbumTab::tracks ? QString() : QString::asprintf("(%lld)", static_cast<long long>(sliceCount(tab)));
        const qreal side = SymbolImage::sideFor(10);
        const int w = int(10 + side + 4 + textWidth(mono(11, QFont::Medium), name) +
                          (count.isEmpty() ? 0 : 4 + textWidth(mono(9), count)) + 10 + 2);
        auto* b = new ArcadeButton(QSize(w, int(QFontMetricsF(mono(11, QFont::Medium)).height()) + 12),
                                   [this, tab, name, count, side](QPainter& p, const QRectF& r, bool, bool) {
                                       const bool selected = selectedTab_ == tab;
                                       if (selected) p.fillPath(continuousRoundedRect(r, 4), withOpacity(colors::accent(), 0.2));
                                       const QColor ink = selected ? colors::accent() : colors::midText();
                                       qreal x = r.left() + 10;
                                       SymbolImage::paint(p, QRectF(x, r.center().y() - side / 2, side, side), icon(tab), ink);
                                       x = drawAt(p, x + side + 4, r, mono(11, QFont::Medium), ink, name);
                                       if (!count.isEmpty()) drawAt(p, x + 4, r, mono(9), colors::dimText(), count);
                                   });
        connect(b, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        tl->addWidget(b);
        tabButtons_.push_back(b);
    }
    tl->addStretch(1);
    l->addWidget(tabBar);
    auto* rule = new Painted(QSize(10, 1), [](QPainter& p, const QRectF& r) { p.fillRect(r, withOpacity(colors::accent(), 0.3)); });
    rule->setFixedHeight(1);
    l->addWidget(rule);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    scroll_->setWidget(content_);
    scroll_->viewport()->installEventFilter(this);
    l->addWidget(scroll_, 1);

    nowPlaying_ = new Painted(QSize(300, 88), [this](QPainter& p, const QRectF& r) {
        p.fillRect(topLine(r), withOpacity(colors::accent(), 0.2));
        const QRectF body = r.adjusted(0, 1, 0, 0);
        const TrackInfo* t = activeTrack();
        if (!t) {
            p.fillRect(body, withOpacity(colors::cardBg(), 0.5));
            p.setFont(sysFont(11, QFont::Normal));
            p.setPen(withOpacity(colors::dimText(), 0.5));
            p.drawText(body, Qt::AlignCenter, QStringLiteral("Click any track to play"));
            return;
        }
        const QColor c = t->soundColor();
        p.fillRect(body, colors::cardBg());
        // The sample player's overview.
        const QRectF canvas(body.left() + 12, body.top() + 6, body.width() - 24, 72);
        const std::vector<float>& v = snapshot().overview;
        const double mid = canvas.height() * 0.5;
        if (v.empty()) {
            p.setPen(QPen(withOpacity(colors::dimText(), 0.2), 0.5));
            p.drawLine(QPointF(canvas.left(), canvas.top() + mid), QPointF(canvas.right(), canvas.top() + mid));
        } else {
            const double step = canvas.width() / static_cast<double>(v.size());
            const double lw = std::max(step - 0.3, 1.0);
            const bool playing = isPlaying();
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double a = mid * v[i] * 0.92;
                if (!(a > 0.3)) continue;
                const double x = canvas.left() + step * static_cast<double>(i);
                const double op = playing ? 0.6 * v[i] + 0.4 : 0.35 * v[i] + 0.2;
                p.setPen(QPen(withOpacity(c, op), lw, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(QPointF(x, canvas.top() + mid - a), QPointF(x, canvas.top() + mid + a));
            }
            p.setPen(QPen(withOpacity(colors::dimText(), 0.08), 0.5));
            p.drawLine(QPointF(canvas.left(), canvas.top() + mid), QPointF(canvas.right(), canvas.top() + mid));
        }
        const QRectF band(body.left() + 16, canvas.bottom() + 6, body.width() - 32, body.bottom() - canvas.bottom() - 12);
        p.fillPath(continuousRoundedRect(QRectF(band.left(), band.center().y() - 7, 4, 14), 2), c);
        qreal x = band.left() + 16;
        const qreal side = SymbolImage::sideFor(10);
        const bool playing = isPlaying();
        SymbolImage::paint(p, QRectF(x, band.center().y() - side / 2, side, side),
                           playing ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash"),
                           playing ? c : colors::dimText());
        x = drawAt(p, x + side + 12, band, sysFont(12, QFont::DemiBold), Qt::white, t->displayTitle());
        drawAt(p, x + 12, band, mono(10), colors::dimText(), t->durationFormatted());
        const QString tempo = QString::asprintf("%lld bpm", static_cast<long long>(t->tempo));
        const QString key = t->key + QLatin1Char(' ') + t->mode;
        qreal right = band.right() - textWidth(mono(10), tempo);
        drawAt(p, right, band, mono(10), colors::dimText(), tempo);
        right -= 12 + textWidth(mono(10, QFont::Medium), key);
        drawAt(p, right, band, mono(10, QFont::Medium), colors::midText(), key);
        right -= 12 + textWidth(sysFont(9, QFont::Medium), t->character());
        drawAt(p, right, band, sysFont(9, QFont::Medium), withOpacity(c, 0.7), t->character());
    });
    nowPlaying_->setFixedHeight(89);
    l->addWidget(nowPlaying_);
    rebuildContent();
}

const AlbumBrowserView::TrackInfo* AlbumBrowserView::activeTrack() const
{
    if (!activeTrackId_) return nullptr;
    for (const TrackInfo& t : tracks())
        if (t.id == *activeTrackId_) return &t;
    return nullptr;
}

void AlbumBrowserView::selectTab(AlbumTab tab)
{
    selectedTab_ = tab;
    for (ArcadeButton* b : tabButtons_) b->update();
    rebuildContent();
}

void AlbumBrowserView::restartSoon()
{
    QPointer<EngineState> engine(&engineState());
    QTimer::singleShot(50, &engineState(), [engine] {
        if (engine) arcadeRetrigger(*engine);
    });
}

void AlbumBrowserView::toggleTrack(const TrackInfo& t)
{
    EngineState& s = engineState();
    if (activeTrackId_ == t.id) {
        if (isPlaying()) s.arcadeStop();
        else s.arcadePlay();
        nowPlaying_->update();
        return;
    }
    const QString path = wavDir_ + QLatin1Char('/') + t.id + QStringLiteral(".wav");
    if (!QFileInfo(path).isFile()) return;
    if (s.forthInstrument != ForthInstrument::arcade) arcadeActivate(s);
    s.arcadeLoadSample(path.toStdString());
    activeTrackId_ = t.id;
    restartSoon();
    for (ArcadeButton* b : items_) b->update();
    nowPlaying_->setFixedHeight(activeTrack() ? 1 + 6 + 72 + 6 + 16 + 6 : 89);
    nowPlaying_->update();
}

void AlbumBrowserView::loadSlice(const SliceInfo& slice)
{
    EngineState& s = engineState();
    const QString path = slicesDir_ + QLatin1Char('/') + sliceSubdir(selectedTab_) + QLatin1Char('/') + slice.file;
    if (!QFileInfo(path).isFile()) return;
    if (s.forthInstrument != ForthInstrument::arcade) arcadeActivate(s);
    s.arcadeLoadSample(path.toStdString());
    if (const TrackInfo* t = trackFor(slice.source)) activeTrackId_ = t->id;
    restartSoon();
    nowPlaying_->setFixedHeight(activeTrack() ? 1 + 6 + 72 + 6 + 16 + 6 : 89);
    nowPlaying_->update();
}

ArcadeButton* AlbumBrowserView::trackRow(const TrackInfo& t)
{
    const QString id = t.id;
    auto* row = new ArcadeButton(QSize(300, kTrackRowHeight), [this, id](QPainter& p, const QRectF& r, bool, bool hovered) {
        const TrackInfo* tp = trackFor(id, true);
        if (!tp) return;
        const TrackInfo& t = *tp;
        const QColor c = t.soundColor();
        const bool current = activeTrackId_ == t.id, playing = current && isPlaying();
        const QRectF box = r;
        const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5);
        if (playing) p.fillPath(shape, withOpacity(c, 0.06));
        else if (hovered) p.fillPath(shape, colors::rowHover());
        else if (current) p.fillPath(shape, withOpacity(colors::cardBg(), 0.5));
        if (playing || hovered) p.strokePath(shape, QPen(withOpacity(c, playing ? 0.25 : 0.15), 1));

        const QRectF content(r.left(), r.top() + 4, r.width(), 36);
        p.fillPath(continuousRoundedRect(QRectF(content.left(), content.center().y() - 16, 5, 32), 3), c);
        const QRectF num(content.left() + 11, content.top(), 28, 36);
        if (!(hovered && !playing)) {
            p.setFont(mono(12, QFont::Bold));
            p.setPen(playing ? colors::playGlow() : withOpacity(c, 0.9));
            p.drawText(num, Qt::AlignCenter, QString::asprintf("%02d", t.number));
        }
        if (hovered) {
            const qreal side = SymbolImage::sideFor(11);
            SymbolImage::paint(p, QRectF(num.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                               playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                               playing ? colors::playGlow() : c);
        }
        const qreal x0 = num.right() + 4;
        const QFont titleFont = sysFont(14, current ? QFont::Bold : QFont::DemiBold);
        const qreal th = QFontMetricsF(titleFont).height(), sh = QFontMetricsF(sysFont(10, QFont::Medium)).height();
        const qreal top = content.center().y() - (th + 2 + sh) / 2;
        drawAt(p, x0, QRectF(x0, top, 10, th), titleFont, current ? QColor(Qt::white) : QColor::fromRgbF(0.88f, 0.88f, 0.88f),
               t.displayTitle());
        const QRectF line2(x0, top + th + 2, 10, sh);
        qreal x = drawAt(p, x0, line2, sysFont(10, QFont::Medium), withOpacity(c, 0.75), t.character());
        if (t.arpSignature) {
            const QFont bf = mono(9, QFont::Medium);
            const QRectF badge(x + 6, line2.center().y() - QFontMetricsF(bf).height() / 2 - 1,
                               textWidth(bf, *t.arpSignature) + 10, QFontMetricsF(bf).height() + 2);
            p.fillPath(continuousRoundedRect(badge, 3), withOpacity(c, 0.12));
            drawAt(p, badge.left() + 5, badge, bf, withOpacity(c, 0.85), *t.arpSignature);
            x = badge.right();
        }
        densityDots(p, x + 6, line2.center().y(), t.onsetDensity, c);

        const QRectF figures(r.right() - 8 - 110, content.top(), 110, 36);
        const QFont kf = mono(11, QFont::Medium), bpmF = mono(10), unitF = mono(8), durF = mono(10);
        const qreal l1 = QFontMetricsF(kf).height(), l2 = QFontMetricsF(durF).height();
        const qreal ftop = figures.center().y() - (l1 + 2 + l2) / 2;
        const QString key = t.key + QLatin1Char(' ') + t.mode, bpm = QString::asprintf("%lld", static_cast<long long>(t.tempo));
        const QString unit = QStringLiteral(" bpm");
        const QRectF row1(figures.left(), ftop, figures.width(), l1);
        qreal rx = figures.right() - textWidth(unitF, unit);
        drawAt(p, rx, row1, unitF, withOpacity(colors::dimText(), 0.6), unit);
        rx -= textWidth(bpmF, bpm);
        drawAt(p, rx, row1, bpmF, colors::dimText(), bpm);
        rx -= 8 + textWidth(kf, key);
        drawAt(p, rx, row1, kf, colors::midText(), key);
        const QString dur = t.durationFormatted();
        drawAt(p, figures.right() - textWidth(durF, dur), QRectF(figures.left(), ftop + l1 + 2, figures.width(), l2), durF,
               colors::dimText(), dur);

        const QRectF bar(r.left(), r.bottom() - 2, r.width() * std::min(t.rms / 0.35, 1.0), 2);
        if (bar.width() > 0) {
            QLinearGradient g(bar.topLeft(), bar.topRight());
            g.setColorAt(0, playing ? withOpacity(c, 0.5) : withOpacity(c, 0.25));
            g.setColorAt(1, playing ? withOpacity(colors::playGlow(), 0.3) : withOpacity(c, 0.05));
            p.fillPath(continuousRoundedRect(bar, 1), g);
        }
    });
    connect(row, &QAbstractButton::clicked, this, [this, id] {
        if (const TrackInfo* t = trackFor(id, true)) toggleTrack(*t);
    });
    return row;
}

ArcadeButton* AlbumBrowserView::sliceCard(const SliceInfo& s)
{
    const SliceInfo slice = s;
    auto* card = new ArcadeButton(QSize(160, cardHeight()), [this, slice](QPainter& p, const QRectF& r, bool, bool hovered) {
        const QColor c = slice.trackColor;
        const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6);
        p.fillPath(shape, colors::cardBg());
        if (hovered) p.strokePath(shape, QPen(withOpacity(c, 0.25), 1));
        const QRectF in = r.adjusted(8, 8, -8, -8);
        const QFont srcF = sysFont(9, QFont::Medium), fileF = mono(11, QFont::DemiBold), detF = mono(9), keyF = sysFont(9, QFont::Medium);
        qreal y = in.top();
        const qreal h1 = QFontMetricsF(srcF).height();
        p.fillPath(continuousRoundedRect(QRectF(in.left(), y + h1 / 2 - 5, 3, 10), 1.5), c);
        p.setFont(srcF);
        p.setPen(withOpacity(c, 0.7));
        p.drawText(QRectF(in.left() + 7, y, in.width() - 7, h1), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(srcF).elidedText(sourceDisplayName(slice.source), Qt::ElideRight, int(in.width() - 7)));
        y += h1 + 4;
        const qreal h2 = QFontMetricsF(fileF).height();
        QString file = slice.file;
        file.remove(QStringLiteral(".wav"));
        p.setFont(fileF);
        p.setPen(Qt::white);
        p.drawText(QRectF(in.left(), y, in.width(), h2), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fileF).elidedText(file, Qt::ElideRight, int(in.width())));
        y += h2 + 4;
        const qreal h3 = QFontMetricsF(detF).height();
        p.setFont(detF);
        p.setPen(selectedTab_ == AlbumTab::arpPhrases ? withOpacity(colors::arpGlow(), 0.6) : colors::dimText());
        p.drawText(QRectF(in.left(), y, in.width(), h3), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(detF).elidedText(slice.detail, Qt::ElideRight, int(in.width())));
        y += h3 + 4;
        const qreal side = SymbolImage::sideFor(14);
        const QRectF last(in.left(), y, in.width(), side);
        drawAt(p, in.left(), last, keyF, colors::midText(), slice.key + QLatin1Char(' ') + slice.mode);
        SymbolImage::paint(p, QRectF(in.right() - side, y, side, side), QStringLiteral("arrow.right.circle.fill"),
                           hovered ? c : withOpacity(colors::dimText(), 0.5));
    });
    connect(card, &QAbstractButton::clicked, this, [this, slice] { loadSlice(slice); });
    return card;
}

void AlbumBrowserView::rebuildContent()
{
    for (ArcadeButton* b : items_) {
        b->hide();
        b->deleteLater();
    }
    items_.clear();
    slices_.clear();
    if (selectedTab_ == AlbumTab::tracks) {
        for (const TrackInfo& t : tracks()) items_.push_back(trackRow(t));
    } else {
        slices_ = slicesForTab(selectedTab_);
        for (const SliceInfo& s : slices_) items_.push_back(sliceCard(s));
    }
    for (ArcadeButton* b : items_) {
        b->setParent(content_);
        b->show();
    }
    layoutCards();
}

void AlbumBrowserView::layoutCards()
{
    const int width = scroll_->viewport()->width();
    int height = 0;
    if (selectedTab_ == AlbumTab::tracks) {
        int y = 6;
        for (ArcadeButton* b : items_) {
            b->setGeometry(8, y, std::max(0, width - 16), kTrackRowHeight);
            y += kTrackRowHeight + 1;
        }
        height = y + 6;
    } else {
        // Adaptive columns: as many of at least 160 points as fit, each at most 220.
        const int avail = std::max(0, width - 24);
        const int cols = std::max(1, (avail + 8) / (160 + 8));
        const int cw = std::min(220, std::max(160, (avail - 8 * (cols - 1)) / cols));
        const int used = cols * cw + (cols - 1) * 8;
        const int x0 = 12 + std::max(0, (avail - used) / 2);
        const int ch = cardHeight();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const int c = int(i) % cols, r = int(i) / cols;
            items_[i]->setGeometry(x0 + c * (cw + 8), 12 + r * (ch + 8), cw, ch);
        }
        const int rows = int((items_.size() + cols - 1) / cols);
        height = 12 + rows * ch + std::max(0, rows - 1) * 8 + 12;
    }
    content_->resize(width, height);
}

bool AlbumBrowserView::eventFilter(QObject* o, QEvent* e)
{
    if (o == scroll_->viewport() && e->type() == QEvent::Resize) layoutCards();
    return StateView::eventFilter(o, e);
}

AlbumBrowserSnapshot AlbumBrowserView::read(const EngineState& s) const
{
    return {s.arcadeWaveformOverview.get(), s.arcadePlaying.get()};
}

void AlbumBrowserView::apply(const AlbumBrowserSnapshot&, const AlbumBrowserSnapshot&)
{
    for (ArcadeButton* b : items_) b->update();
    nowPlaying_->update();
}

void AlbumBrowserView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    // A slice tab's folder is read again each time the browser comes back.
    if (selectedTab_ != AlbumTab::tracks) rebuildContent();
}

void AlbumBrowserView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colors::bg());
}

} // namespace zv
