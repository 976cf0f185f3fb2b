#include "views/features/FeaturesPanelView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "views/features/CardParts.h"
#include "views/features/CategoryIconCanvas.h"
#include "views/features/FeatureGrid.h"
#include "views/main/FramedModal.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

// A title row: an optional accent bar or category icon, the title, its count.
class TitleRow : public QWidget {
public:
    TitleRow(QWidget* parent, const QString& title, int count, bool accent, const QString& iconId = {})
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, iconId.isEmpty() ? 4 : 0, 0, 0);
        row->setSpacing(8);
        if (accent) {
            auto* bar = new Bar(this);
            row->addWidget(bar);
        }
        if (!iconId.isEmpty()) row->addWidget(new CategoryIconCanvas(iconId, ZelvarColors::textSecondary(), this));
        title_ = new CardText(title.toUpper(), ZelvarFonts::themed(10, QFont::Bold, iconId.isEmpty() ? 1 : 0.8),
                          accent ? ColorRef(&ThemePalette::accentPrimary) : ColorRef(&ThemePalette::textSecondary),
                          this);
        row->addWidget(title_);
        row->addWidget(new CardText(QString::number(count), ZelvarFonts::themed(9, QFont::Medium),
                                ColorRef(&ThemePalette::textDisabled), this));
        row->addStretch(1);
    }
    QString title() const { return title_->text(); }

private:
    class Bar : public QWidget {
    public:
        explicit Bar(QWidget* parent) : QWidget(parent) { setFixedSize(3, 14); }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ZelvarColors::accentPrimary());
            p.drawRoundedRect(QRectF(rect()), 1, 1);
        }
    };
    CardText* title_;
};

// One half of the mode switch.
class ModeButton : public QAbstractButton {
public:
    ModeButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(ZelvarFonts::themed(9, QFont::Bold));
        return QSize(int(std::ceil(m.horizontalAdvance(text()))) + 20, int(std::ceil(m.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool active = isChecked();
        if (active) p.fillRect(rect(), withOpacity(ZelvarColors::accentPrimary(), 0.08));
        p.setFont(ZelvarFonts::themed(9, active ? QFont::Bold : QFont::Medium));
        p.setPen(active ? ZelvarColors::accentPrimary() : ZelvarColors::textDisabled());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The well behind the mode switch (the pair is not clipped to it).
class ModeWell : public QWidget {
public:
    explicit ModeWell(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath well = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5);
        p.fillPath(well, ZelvarColors::bgInset());
        p.strokePath(well, QPen(ZelvarColors::borderSubtle(), 1));
    }
};

// The three status counts.
class StatusDots : public QWidget {
public:
    explicit StatusDots(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(font());
        qreal w = 0;
        for (FeatureStatus s : shown) w += 5 + 3 + m.horizontalAdvance(QString::number(featureCatalog::statusCount(s)));
        return QSize(int(std::ceil(w + 10 * (shown.size() - 1))), int(std::ceil(m.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = font();
        const QFontMetricsF m(f);
        p.setFont(f);
        qreal x = 0;
        for (FeatureStatus s : shown) {
            p.setPen(Qt::NoPen);
            p.setBrush(featureCatalog::statusColor(s));
            p.drawEllipse(QRectF(x, height() / 2.0 - 2.5, 5, 5));
            x += 8;
            const QString n = QString::number(featureCatalog::statusCount(s));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(x, 0, m.horizontalAdvance(n) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, n);
            x += m.horizontalAdvance(n) + 10;
        }
    }

private:
    static QFont font() { return ZelvarFonts::themed(8, QFont::Medium); }
    static constexpr std::array<FeatureStatus, 3> shown{FeatureStatus::working, FeatureStatus::partial,
                                                        FeatureStatus::placeholder};
};

// The close button: a thin cross in an outlined square.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(continuousRoundedRect(QRectF(0.5, 0.5, 23, 23), 5), QPen(ZelvarColors::borderSubtle(), 1));
        p.translate(6, 6);
        QPen pen(ZelvarColors::textDisabled(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        p.setPen(pen);
        p.drawLine(QPointF(3, 3), QPointF(9, 9));
        p.drawLine(QPointF(9, 3), QPointF(3, 9));
    }
};

class TabIcon : public QWidget {
public:
    explicit TabIcon(QWidget* parent) : QWidget(parent) {
        setFixedSize(int(TabIconCanvas::side), int(TabIconCanvas::side));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        TabIconCanvas::paint(p, QRectF(rect()), QStringLiteral("features"),
                             withOpacity(ZelvarColors::accentPrimary(), 0.8));
    }
};

} // namespace

FeaturesPanelView::FeaturesPanelView(Binding<bool> isPresented,
                                     std::function<void(const std::string&)> onFeatureSelected, QWidget* parent)
    : CardModal(std::move(isPresented), parent), onFeatureSelected_(std::move(onFeatureSelected)) {
    auto* face = new CardFace(this);
    QVBoxLayout* column = face->column();
    QWidget* header = buildHeader(face);
    face->setHeader(header, [](QPainter& p, const QRectF& band) {
        p.fillRect(band, withOpacity(ZelvarColors::bgElevated(), 0.5));
        p.fillRect(QRectF(0, band.bottom(), band.width(), 1), withOpacity(Qt::black, 0.4));
    });
    column->addWidget(header);
    column->addSpacing(1); // the divider, painted by the face
    content_ = new QWidget;
    scroll_ = FramedModal::scrollingBody(content_, Qt::ScrollBarAlwaysOn);
    column->addWidget(scroll_, 1);
    setCard(face, search_);
    rebuildContent();
}

QWidget* FeaturesPanelView::buildHeader(QWidget* card) {
    auto* header = new QWidget(card);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(new TabIcon(header));
    row->addWidget(new CardText(QStringLiteral("FEATURES"), ZelvarFonts::themed(11, QFont::DemiBold, 1.5),
                            ColorRef(&ThemePalette::accentPrimary), header));

    auto* well = new ModeWell(header);
    auto* pair = new QHBoxLayout(well);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    highlightsButton_ = new ModeButton(QStringLiteral("Highlights"), well);
    allButton_ = new ModeButton(QStringLiteral("All ") + QString::number(totalCount()), well);
    pair->addWidget(highlightsButton_);
    pair->addWidget(allButton_);
    highlightsButton_->setChecked(true);
    connect(highlightsButton_, &QAbstractButton::clicked, this, [this] { setShowHighlights(true); });
    connect(allButton_, &QAbstractButton::clicked, this, [this] { setShowHighlights(false); });
    row->addWidget(well);
    row->addStretch(1);
    row->addWidget(new StatusDots(header));

    auto* searchWell =
        new CardSearchField(QStringLiteral("Search..."), ZelvarFonts::themed(11), 5, QMargins(10, 5, 10, 5), header);
    search_ = searchWell->field();
    searchWell->setMaximumWidth(180);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchQuery(t); });
    row->addWidget(searchWell);

    close_ = new CloseButton(header);
    connect(close_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    row->addWidget(close_);
    return header;
}

void FeaturesPanelView::setSearchQuery(const QString& text) {
    if (search_->text() != text) search_->setText(text); // comes back through textChanged
    const std::string q = text.toStdString();
    if (q == searchQuery_) return;
    searchQuery_ = q;
    rebuildContent();
}

void FeaturesPanelView::setShowHighlights(bool on) {
    highlightsButton_->setChecked(on);
    allButton_->setChecked(!on);
    if (on == showHighlights_) return;
    showHighlights_ = on;
    rebuildContent();
}

void FeaturesPanelView::rebuildContent() {
    // The old content goes at once: its grids must not report hover or clicks any more.
    delete content_->layout();
    for (QObject* child : content_->children()) delete child;
    grids_.clear();
    titles_.clear();
    hoveredFeatureId_.clear();
    emptyShown_ = false;

    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(16, 16, 16, 16);
    auto addGrid = [this, stack](FeatureGrid::Kind kind, int minWidth, int spacing, std::vector<Feature> features,
                                 QVBoxLayout* into) {
        auto* grid = new FeatureGrid(kind, minWidth, spacing, std::move(features), content_);
        connect(grid, &CardGrid::hovered, this, [this](const QString& id) { setHovered(id.toStdString()); });
        connect(grid, &CardGrid::chosen, this, [this](const QString& id) { choose(id.toStdString()); });
        (into ? into : stack)->addWidget(grid);
        grids_.push_back(grid);
    };
    auto addTitle = [this](QWidget* title, QVBoxLayout* into) {
        into->addWidget(title);
        titles_.push_back(title);
    };

    if (showHighlights_) {
        stack->setSpacing(16);
        std::vector<Feature> unique, others;
        for (Feature& f : highlightedFeatures()) (uniqueIds().contains(f.id) ? unique : others).push_back(std::move(f));
        if (!unique.empty()) {
            addTitle(new TitleRow(content_, QStringLiteral("Only in Zelvar"), int(unique.size()), true), stack);
            addGrid(FeatureGrid::Kind::featured, 280, 10, std::move(unique), nullptr);
        }
        if (!others.empty()) {
            addTitle(new TitleRow(content_, QStringLiteral("Standout Features"), int(others.size()), false), stack);
            addGrid(FeatureGrid::Kind::compact, 240, 8, std::move(others), nullptr);
        }
    } else {
        stack->setSpacing(20);
        for (FeatureCategory& c : filteredCategories()) {
            auto* block = new QVBoxLayout;
            block->setSpacing(8);
            addTitle(new TitleRow(content_, QString::fromStdString(c.label), int(c.features.size()), false,
                                  QString::fromStdString(c.iconId)),
                     block);
            addGrid(FeatureGrid::Kind::compact, 220, 8, std::move(c.features), block);
            stack->addLayout(block);
        }
    }
    if (grids_.empty()) {
        emptyShown_ = true;
        stack->addSpacing(60);
        auto* empty = new CardText(QStringLiteral("No features match your search"), ZelvarFonts::system(12),
                               ColorRef(&ThemePalette::textDisabled), content_);
        stack->addWidget(empty, 0, Qt::AlignHCenter);
    }
    stack->addStretch(1);
}

QStringList FeaturesPanelView::sectionTitles() const {
    QStringList out;
    for (QWidget* w : titles_) out << static_cast<TitleRow*>(w)->title();
    return out;
}

void FeaturesPanelView::setHovered(const std::string& id) {
    hoveredFeatureId_ = id;
    for (FeatureGrid* g : grids_) g->setHoveredKey(QString::fromStdString(id));
}

void FeaturesPanelView::choose(const std::string& id) {
    QPointer<FeaturesPanelView> self(this);
    if (onFeatureSelected_) onFeatureSelected_(id);
    if (self) dismiss();
}

void FeaturesPanelView::closing() {
    search_->clear();
    searchQuery_.clear();
}

QSize FeaturesPanelView::cardSizeFor(const QSize* screen) {
    if (!screen) return QSize(990, maxCardHeight);
    return QSize(std::min(screen->width(), maxCardWidth), std::min(int(0.85 * screen->height()), maxCardHeight));
}

QSize FeaturesPanelView::cardSize(const QScreen* s) const {
    const QSize screenSize = s ? s->geometry().size() : QSize();
    return cardSizeFor(s ? &screenSize : nullptr);
}

} // namespace zv
