#include "views/midi/ControllerView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include "views/midi/AKAILayoutView.h"
#include "views/midi/ControllerScope.h"
#include "views/midi/ControllerSummaryBar.h"
#include "views/midi/LCXLLayoutView.h"
#include "views/midi/LaunchkeyFullView.h"
#include "views/midi/PartitionPanel.h"
#include "views/midi/WaveConstructorPanel.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont nameFont() { return ZelvarFonts::themed(13, QFont::Bold, 1.5); }
QFont readoutFont() { return ZelvarFonts::themed(9, QFont::Bold); }
QFont badgeFont() { return ZelvarFonts::themed(9, QFont::Bold, 0.8); }
qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }
qreal advance(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }
const QColor kCutoffColor = QColor::fromRgbF(0.3f, 0.8f, 1.0f, 0.7f);
constexpr qreal kScopeHeight = 200;
} // namespace

const QColor ControllerView::accentColor = QColor::fromRgbF(0.2f, 0.85f, 0.55f);

ControllerView::ControllerView(EngineState& state, QWidget* parent)
    : StateView(state, parent), root_(new QVBoxLayout(this)), icon_(new TabIconCanvas(QStringLiteral("controller"), accentColor, this)),
      scope_(new ControllerScope(state, accentColor))
{
    icon_->setFixedSize(18, 18);
    root_->setSpacing(0);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setContentsMargins(20, 8, 20, 0);
    scope_->setFixedHeight(int(kScopeHeight));
    scopeRow->addWidget(scope_);
    root_->addLayout(scopeRow);
    root_->addSpacing(1); // the divider under the display

    auto forward = [this](int id, float v) { state_.routeCC(id, v); };
    akai_ = new AKAILayoutView(state, forward);
    launchkey_ = new LaunchkeyFullView(state, forward);
    lcxl_ = new LCXLLayoutView(state, forward);
    partitionPanel_ = new PartitionPanel(
        Binding<PartitionMode>([this] { return partition_; },
                               [this](const PartitionMode& m) {
                                   partition_ = m;
                                   update(headerRect().toAlignedRect());
                               }),
        accentColor);
    constructorPanel_ = new WaveConstructorPanel(
        Binding<WaveConstructor>([this] { return constructor_; },
                                 [this](const WaveConstructor& c) {
                                     constructor_ = c;
                                     update(headerRect().toAlignedRect());
                                 }),
        accentColor);
    partitionPanel_->setFixedWidth(AKAILayoutView::layout().bodyWidth());
    constructorPanel_->setFixedWidth(LCXLLayoutView::layout().bodyWidth());

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 12);
    row->setSpacing(16);
    auto stack = [](QWidget* a, QWidget* b) {
        auto* l = new QVBoxLayout;
        l->setSpacing(16);
        l->addWidget(a, 0, Qt::AlignLeft);
        l->addWidget(b, 0, Qt::AlignLeft);
        l->addStretch();
        return l;
    };
    row->addLayout(stack(akai_, partitionPanel_));
    row->addWidget(launchkey_, 0, Qt::AlignTop);
    row->addLayout(stack(lcxl_, constructorPanel_));
    row->addStretch();
    column->addLayout(row);
    column->addWidget(new ControllerSummaryBar(accentColor));
    column->addStretch();
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    root_->addWidget(area, 1);
    place();
}

qreal ControllerView::headerHeight() const
{
    return 14 + std::max({18.0, lineHeight(nameFont()), lineHeight(badgeFont()) + 6}) + 8;
}

void ControllerView::place()
{
    root_->setContentsMargins(0, int(std::ceil(headerHeight())) + 1, 0, 0);
    icon_->move(20, int(std::round(14 + (headerHeight() - 22 - 18) / 2)));
}

void ControllerView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::PaletteChange) place();
    StateView::changeEvent(e);
}

ControllerViewSnapshot ControllerView::read(const EngineState& s) const
{
    const auto& p = s.controllerParams.get();
    return {p.size() > 1 ? p[1] : 0.0f, p.size() > 7 ? p[7] : 0.0f};
}

void ControllerView::apply(const ControllerViewSnapshot&, const ControllerViewSnapshot&)
{
    update(headerRect().toAlignedRect());
}

QString ControllerView::cutoffText() const { return QString::asprintf("CUTOFF %.0f Hz", double(snapshot().cutoff)); }
QString ControllerView::gainText() const { return QString::asprintf("GAIN %.0f%%", double(snapshot().gain) * 100); }

QRectF ControllerView::headerRect() const { return QRectF(0, 0, width(), headerHeight()); }

QRectF ControllerView::partitionBadgeRect() const
{
    const qreal w = advance(badgeFont(), partitionmode::rawValue(partition_)) + 16;
    const qreal h = lineHeight(badgeFont()) + 6;
    return QRectF(width() - 20 - w, 14 + (headerHeight() - 22 - h) / 2, w, h);
}

QRectF ControllerView::constructorBadgeRect() const
{
    const QRectF next = partitionBadgeRect();
    const qreal w = advance(badgeFont(), waveconstructor::rawValue(constructor_)) + 16;
    return QRectF(next.left() - 8 - w, next.top(), w, next.height());
}

void ControllerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor::fromRgbF(0.08f, 0.08f, 0.09f));
    const QRectF header = headerRect();
    const qreal mid = 14 + (header.height() - 22) / 2;
    p.setFont(nameFont());
    p.setPen(accentColor);
    p.drawText(QRectF(20 + 18 + 8, 14, advance(nameFont(), "CONTROLLER") + 4, header.height() - 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("CONTROLLER"));

    const QRectF constructor = constructorBadgeRect(), partition = partitionBadgeRect();
    p.fillPath(continuousRoundedRect(constructor, 4), withOpacity(accentColor, 0.08));
    p.fillPath(continuousRoundedRect(partition, 4), QColor::fromRgbF(1, 1, 1, 0.04f));
    p.setFont(badgeFont());
    p.setPen(withOpacity(accentColor, 0.7));
    p.drawText(constructor, Qt::AlignCenter, waveconstructor::rawValue(constructor_));
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(partition, Qt::AlignCenter, partitionmode::rawValue(partition_));

    p.setFont(readoutFont());
    const QString gain = gainText(), cutoff = cutoffText();
    const qreal gainW = advance(readoutFont(), gain), cutoffW = advance(readoutFont(), cutoff);
    const qreal gainX = constructor.left() - 8 - gainW;
    p.setPen(withOpacity(accentColor, 0.7));
    p.drawText(QRectF(gainX - 1, mid - 10, gainW + 2, 20), Qt::AlignCenter, gain);
    p.setPen(kCutoffColor);
    p.drawText(QRectF(gainX - 8 - cutoffW - 1, mid - 10, cutoffW + 2, 20), Qt::AlignCenter, cutoff);

    // Dividers under the header and under the display.
    p.fillRect(QRectF(0, std::ceil(header.height()), width(), 1), ZelvarColors::metalDark());
    p.fillRect(QRectF(0, scope_->geometry().bottom() + 1, width(), 1), ZelvarColors::metalDark());
}

} // namespace zv
