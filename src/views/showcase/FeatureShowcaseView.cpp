#include "views/showcase/FeatureShowcaseView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "views/controls/PaintedWidget.h"
#include "views/features/CardParts.h"
#include "views/main/FramedModal.h"
#include "views/showcase/ShowcaseGrid.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

using showcase::categoryColor;

ColorRef categoryRef(ShowcaseCategory c) {
    // The architecture colour is the theme's accent and follows theme switches.
    return c == ShowcaseCategory::architecture ? ColorRef(&ThemePalette::accentPrimary) : ColorRef(categoryColor(c));
}

QColor rgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b); }

// A widget drawing one tag whose style is read at paint time.
class TagLabel : public QWidget {
public:
    TagLabel(QString text, std::function<TagStyle()> style, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), style_(std::move(style)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(tagSize(text_, style_()).toSize() + QSize(1, 1));
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        drawTag(p, QPointF(0, 0), text_, style_());
    }

private:
    QString text_;
    std::function<TagStyle()> style_;
};

// A widget painted by a function, of a fixed size, letting the pointer through.
class Painted : public PaintedWidget {
public:
    Painted(QSize size, Paint paint, QWidget* parent) : PaintedWidget(std::move(paint), parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(size);
    }
};

// A plain button drawn by a function.
class PaintedButton : public QAbstractButton {
public:
    using Paint = std::function<void(QPainter&, const QRectF&, const QAbstractButton&)>;
    PaintedButton(QSize size, Paint paint, QWidget* parent) : QAbstractButton(parent), paint_(std::move(paint)) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paint_(p, QRectF(rect()), *this);
    }

private:
    Paint paint_;
};

// A panel with a fill and a one-point line along one edge.
class EdgedPanel : public QWidget {
public:
    EdgedPanel(bool lineOnLeft, QWidget* parent) : QWidget(parent), left_(lineOnLeft) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgSecondary());
        p.fillRect(QRectF(left_ ? 0 : width() - 1, 0, 1, height()), withOpacity(Qt::black, 0.3));
    }

private:
    bool left_;
};

TagStyle countBadge(bool selected, bool accentOutline) {
    const QColor accent = ZelvarColors::accentPrimary();
    return {ZelvarFonts::themed(9, QFont::Medium), selected ? accent : ZelvarColors::textDisabled(),
            selected && accentOutline ? withOpacity(accent, 0.2) : ZelvarColors::borderSubtle(),
            ZelvarColors::bgInset(), -1};
}

// One entry of the category sidebar: "All Ideas" (no category) or one category.
class SidebarEntry : public QAbstractButton {
public:
    SidebarEntry(std::optional<ShowcaseCategory> category, std::function<bool()> selected, QWidget* parent)
        : QAbstractButton(parent), category_(category), selected_(std::move(selected)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setText(category ? QString::fromStdString(showcase::categoryLabel(*category)) : QStringLiteral("All Ideas"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const qreal line = std::max(QFontMetricsF(font()).height(), tagSize("0", countBadge(false, false)).height());
        return QSize(200, int(std::ceil(line + 2 * padV())));
    }
    int64_t count() const {
        return category_ ? showcase::categoryCount(*category_) : int64_t(showcase::items().size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = selected_();
        const QColor accent = ZelvarColors::accentPrimary();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (on) {
            const QPainterPath bg = continuousRoundedRect(r, 6);
            p.fillPath(bg, withOpacity(accent, 0.08));
            p.strokePath(bg, QPen(withOpacity(accent, 0.15), 1));
        }
        qreal x = 10;
        const qreal mid = height() / 2.0;
        if (category_) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(categoryColor(*category_), on ? 1 : 0.6));
            p.drawEllipse(QRectF(x, mid - 4, 8, 8));
            x += 8 + 8;
        } else {
            p.save();
            p.translate(x, mid - 7);
            p.setOpacity(on ? 1 : 0.7);
            QPen pen(on ? accent : QColor(Qt::white), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (QPointF at : {QPointF(1, 1), QPointF(8, 1), QPointF(1, 8), QPointF(8, 8)})
                p.drawRoundedRect(QRectF(at, QSizeF(5, 5)), 1, 1);
            p.restore();
            x += 14 + 8;
        }
        const QString n = QString::number(count());
        const TagStyle badge = countBadge(on, bool(category_));
        const QSizeF bs = tagSize(n, badge);
        drawTag(p, QPointF(width() - 10 - bs.width(), mid - bs.height() / 2), n, badge);
        p.setFont(font());
        p.setPen(on ? accent : ZelvarColors::textSecondary());
        const qreal w = width() - 10 - bs.width() - 8 - x;
        p.drawText(QRectF(x, 0, std::max<qreal>(0, w), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, std::max<qreal>(0, w)));
    }

private:
    QFont font() const { return ZelvarFonts::system(category_ ? 10 : 11, QFont::Medium); }
    qreal padV() const { return category_ ? 7 : 8; }

    std::optional<ShowcaseCategory> category_;
    std::function<bool()> selected_;
};

QWidget* divider(QWidget* parent, int padH, int padV) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(padH, padV, padH, padV);
    row->addWidget(new Painted(QSize(1, 1), [](QPainter& p, const QRectF& r) {
        p.fillRect(r, ZelvarColors::borderSubtle());
    }, holder));
    row->itemAt(0)->widget()->setMinimumWidth(1);
    row->itemAt(0)->widget()->setMaximumWidth(QWIDGETSIZE_MAX);
    row->itemAt(0)->widget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return holder;
}

// A category's header above its cards.
class SectionHeader : public QWidget {
public:
    SectionHeader(ShowcaseCategory c, int count, QWidget* parent)
        : QWidget(parent), category_(c), title_(QString::fromStdString(showcase::categoryLabel(c)).toUpper()),
          count_(count) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(int(std::ceil(std::max(QFontMetricsF(font()).height(), tagSize("0", countBadge(false, false)).height()) + 8)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = categoryRef(category_).resolve();
        const qreal mid = height() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(4, mid - 4, 8, 8));
        p.setFont(font());
        p.setPen(colour);
        const qreal tw = QFontMetricsF(font()).horizontalAdvance(title_);
        p.drawText(QRectF(20, 0, tw + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
        const QString n = QString::number(count_);
        const TagStyle badge = countBadge(false, false);
        drawTag(p, QPointF(20 + tw + 8, mid - tagSize(n, badge).height() / 2), n, badge);
    }

private:
    static QFont font() { return ZelvarFonts::themed(10, QFont::Bold, 1); }
    ShowcaseCategory category_;
    QString title_;
    int count_;
};

// The rationale's box: a faint accent fill and outline.
class AccentBox : public QWidget {
public:
    explicit AccentBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
        p.fillPath(shape, withOpacity(ZelvarColors::accentPrimary(), 0.04));
        p.strokePath(shape, QPen(withOpacity(ZelvarColors::accentPrimary(), 0.12), 1));
    }
};

void drawCross(QPainter& p, QPointF origin, qreal a, qreal b, qreal width) {
    QPen pen(ZelvarColors::textDisabled(), width, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(origin + QPointF(a, a), origin + QPointF(b, b));
    p.drawLine(origin + QPointF(b, a), origin + QPointF(a, b));
}

} // namespace

FeatureShowcaseView::FeatureShowcaseView(Binding<bool> isPresented,
                                         std::function<void(const std::string&)> onNavigate, QWidget* parent)
    : CardModal(std::move(isPresented), parent), onNavigate_(std::move(onNavigate)) {
    auto* face = new CardFace(this);
    QVBoxLayout* column = face->column();
    QWidget* header = buildHeader(face);
    face->setHeader(header, [](QPainter& p, const QRectF& band) {
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, ZelvarColors::bgElevated());
        g.setColorAt(1, ZelvarColors::bgPanel());
        p.fillRect(band, g);
        p.fillRect(QRectF(0, band.bottom() - 1, band.width(), 1), withOpacity(Qt::black, 0.4));
        ZelvarEffects::shineTop(p, band, 0.06, 0);
    });
    column->addWidget(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(buildSidebar(face));
    gridContent_ = new QWidget;
    row->addWidget(FramedModal::scrollingBody(gridContent_), 1);
    detail_ = new QScrollArea(face);
    detail_->setFrameShape(QFrame::NoFrame);
    detail_->setWidgetResizable(true);
    detail_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detail_->setFixedWidth(detailWidth);
    detail_->hide();
    row->addWidget(detail_);
    column->addLayout(row, 1);

    setCard(face, search_);
    rebuildGrid();
    // Texts built with the theme's colours and fonts follow a theme switch.
    connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] { rebuildDetail(); });
}

QWidget* FeatureShowcaseView::buildHeader(QWidget* card) {
    auto* header = new QWidget(card);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 13); // the bottom line takes the last point
    row->setSpacing(12);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new Painted(QSize(14, 14), [](QPainter& p, const QRectF&) {
        QPainterPath star;
        for (int i = 0; i < 5; ++i) {
            const qreal a = (-90 + 72 * i) * std::numbers::pi / 180, r = i % 2 == 0 ? 6 : 3;
            const QPointF v(7 + r * std::cos(a), 7 + r * std::sin(a));
            if (i == 0) star.moveTo(v);
            else star.lineTo(v);
        }
        star.closeSubpath();
        p.setOpacity(0.8);
        p.strokePath(star, QPen(ZelvarColors::accentPrimary(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }, header));
    title->addWidget(new CardText(QStringLiteral("FEATURE SHOWCASE"), ZelvarFonts::themed(11, QFont::DemiBold, 1.5),
                                  ColorRef(&ThemePalette::accentPrimary), header));
    row->addLayout(title);

    const QStringList pills = pillTexts();
    const QColor pillColours[] = {rgb(0.2f, 0.8f, 0.3f), rgb(0.29f, 0.871f, 0.502f), rgb(0.376f, 0.647f, 0.98f),
                                  rgb(0.6f, 0.6f, 0.65f)};
    for (int i = 0; i < 4; ++i) {
        const QColor c = pillColours[i];
        row->addWidget(new TagLabel(pills[i], [c] {
            return TagStyle{ZelvarFonts::themed(9, QFont::Bold), c, withOpacity(c, 0.2), withOpacity(c, 0.1), -1, 8, 3};
        }, header));
    }
    row->addStretch(1);

    auto* search = new CardSearchField(QStringLiteral("Search %1 ideas...").arg(items().size()), ZelvarFonts::themed(12),
                                       6, QMargins(12, 6, 12, 6), header);
    search->setMaximumWidth(220);
    search_ = search->field();
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchQuery(t); });
    row->addWidget(search, 1);
    row->addWidget(new TagLabel(QString::number(items().size()), [] {
        return TagStyle{ZelvarFonts::themed(9, QFont::Medium), ZelvarColors::textDisabled(),
                        ZelvarColors::borderSubtle(), ZelvarColors::bgInset(), -1, 6, 1};
    }, header));
    close_ = new PaintedButton(QSize(28, 28), [](QPainter& p, const QRectF& r, const QAbstractButton&) {
        p.strokePath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6), QPen(ZelvarColors::borderSubtle(), 1));
        drawCross(p, QPointF(8, 8), 4, 8, 1.8);
    }, header);
    close_->setToolTip(QStringLiteral("Close"));
    connect(close_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    row->addWidget(close_);
    return header;
}

QWidget* FeatureShowcaseView::buildSidebar(QWidget* parent) {
    auto* bar = new EdgedPanel(false, parent);
    bar->setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(6, 6, 6, 6);
    entries->setSpacing(2);
    auto add = [&](std::optional<ShowcaseCategory> c) {
        auto* entry = new SidebarEntry(c, [this, c] { return selectedCategory_ == c; }, list);
        connect(entry, &QAbstractButton::clicked, this, [this, c] { setSelectedCategory(c); });
        entries->addWidget(entry);
        entries_.push_back(entry);
    };
    add(std::nullopt);
    entries->addWidget(divider(list, 8, 4));
    for (ShowcaseCategory c : showcase::allCases()) add(c);
    entries->addStretch(1);
    QScrollArea* scroll = FramedModal::scrollingBody(list, Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);

    auto* legend = new QWidget(bar);
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(4);
    rows->addWidget(divider(legend, 8, 0));
    struct Row {
        ColorRef colour;
        const char* label;
    };
    const Row legendRows[] = {{rgb(0.2f, 0.8f, 0.3f), "18 Forth plugins"},
                              {rgb(0.376f, 0.647f, 0.98f), "27 Host views"},
                              {rgb(0.655f, 0.545f, 0.98f), "2 Metal shaders"},
                              {ColorRef(&ThemePalette::textDisabled), "1 Spec document"}};
    for (const Row& r : legendRows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        const ColorRef dot = r.colour;
        line->addWidget(new Painted(QSize(5, 5), [dot](QPainter& p, const QRectF& box) {
            p.setPen(Qt::NoPen);
            p.setBrush(dot.resolve());
            p.drawEllipse(box);
        }, legend));
        line->addWidget(new CardText(QString::fromLatin1(r.label), ZelvarFonts::themed(9, QFont::Medium),
                                     ColorRef(&ThemePalette::textDisabled), legend));
        line->addStretch(1);
        rows->addLayout(line);
    }
    column->addWidget(legend);
    return bar;
}

void FeatureShowcaseView::setSelectedCategory(std::optional<ShowcaseCategory> c) {
    if (c == selectedCategory_) return;
    selectedCategory_ = c;
    for (QAbstractButton* e : entries_) e->update();
    rebuildGrid();
}

void FeatureShowcaseView::setSearchQuery(const QString& text) {
    if (search_->text() != text) search_->setText(text); // comes back through textChanged
    if (text.toStdString() == searchQuery_) return;
    searchQuery_ = text.toStdString();
    rebuildGrid();
}

void FeatureShowcaseView::selectItem(int64_t id) {
    if (selectedItem_ && selectedItem_->id == id) return;
    const auto& all = items();
    const auto it = std::find_if(all.begin(), all.end(), [id](const ShowcaseItem& i) { return i.id == id; });
    if (it == all.end()) return;
    selectedItem_ = *it;
    for (ShowcaseGrid* g : grids_) g->setSelectedId(id);
    rebuildDetail();
}

void FeatureShowcaseView::clearSelection() {
    if (!selectedItem_) return;
    selectedItem_.reset();
    for (ShowcaseGrid* g : grids_) g->setSelectedId(std::nullopt);
    rebuildDetail();
}

void FeatureShowcaseView::setHovered(std::optional<int64_t> id) {
    hoveredItemId_ = id;
    const QString key = id ? QString::number(*id) : QString();
    for (ShowcaseGrid* g : grids_) g->setHoveredKey(key);
}

void FeatureShowcaseView::rebuildGrid() {
    delete gridContent_->layout();
    for (QObject* child : gridContent_->children()) delete child;
    grids_.clear();
    titles_.clear();
    hoveredItemId_.reset();
    emptyShown_ = false;

    auto* stack = new QVBoxLayout(gridContent_);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(16);
    const std::vector<ShowcaseItem> shown = filteredItems();
    auto addGrid = [this](std::vector<ShowcaseItem> list, QVBoxLayout* into) {
        auto* grid = new ShowcaseGrid(std::move(list), gridContent_);
        if (selectedItem_) grid->setSelectedId(selectedItem_->id);
        connect(grid, &CardGrid::hovered, this, [this](const QString& key) {
            setHovered(key.isEmpty() ? std::nullopt : std::optional<int64_t>(key.toLongLong()));
        });
        connect(grid, &CardGrid::chosen, this, [this](const QString& key) { selectItem(key.toLongLong()); });
        into->addWidget(grid);
        grids_.push_back(grid);
    };
    if (shown.empty()) {
        emptyShown_ = true;
        stack->addSpacing(40);
        stack->addWidget(new CardText(QStringLiteral("No ideas match your search"), ZelvarFonts::system(13),
                                      ColorRef(&ThemePalette::textDisabled), gridContent_),
                         0, Qt::AlignHCenter);
    } else if (selectedCategory_) {
        addGrid(shown, stack);
    } else {
        for (ShowcaseCategory c : showcase::allCases()) {
            std::vector<ShowcaseItem> mine;
            for (const ShowcaseItem& i : shown)
                if (i.category == c) mine.push_back(i);
            if (mine.empty()) continue;
            auto* section = new QVBoxLayout;
            section->setSpacing(8);
            auto* title = new SectionHeader(c, int(mine.size()), gridContent_);
            section->addWidget(title);
            titles_.push_back(title);
            addGrid(std::move(mine), section);
            stack->addLayout(section);
        }
    }
    stack->addStretch(1);
}

QStringList FeatureShowcaseView::sectionTitles() const {
    QStringList out;
    for (QWidget* t : titles_) out << static_cast<SectionHeader*>(t)->title();
    return out;
}

void FeatureShowcaseView::rebuildDetail() {
    tryIt_ = nullptr;
    detailClose_ = nullptr;
    delete detail_->takeWidget();
    if (!selectedItem_) {
        detail_->hide();
        return;
    }
    const ShowcaseItem item = *selectedItem_;
    auto* panel = new EdgedPanel(true, nullptr);
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);
    const ColorRef category = categoryRef(item.category);
    const ColorRef accent(&ThemePalette::accentPrimary);

    // Number, rating and title; the close glyph.
    auto* head = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(6);
    auto* idLine = new QHBoxLayout;
    idLine->setSpacing(6);
    idLine->addWidget(new CardText(QStringLiteral("#%1").arg(item.id), ZelvarFonts::themed(10, QFont::Bold), category, panel));
    idLine->addWidget(new CardText(QString(int(std::max<int64_t>(0, item.stars)), QChar(0x2605)), ZelvarFonts::system(10),
                                   ColorRef(&ThemePalette::accentPrimary, 0.7), panel));
    idLine->addStretch(1);
    names->addLayout(idLine);
    names->addWidget(new CardWrappedText(QString::fromStdString(item.title), ZelvarFonts::themed(14, QFont::Bold),
                                         ColorRef(&ThemePalette::textPrimary), 0, panel));
    head->addLayout(names, 1);
    detailClose_ = new PaintedButton(QSize(20, 20), [](QPainter& p, const QRectF& r, const QAbstractButton&) {
        const qreal side = SymbolImage::sideFor(10);
        SymbolImage::paint(p, QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), QStringLiteral("xmark"),
                           ZelvarColors::textDisabled(), QFont::Medium);
    }, panel);
    detailClose_->setToolTip(QStringLiteral("Close"));
    connect(detailClose_, &QAbstractButton::clicked, this, [this] { clearSelection(); });
    head->addWidget(detailClose_, 0, Qt::AlignTop);
    stack->addLayout(head);

    // Status, language and category.
    const QString categoryText = QString::fromStdString(showcase::categoryLabel(item.category));
    auto categoryStyle = [category] {
        const QColor c = category.resolve();
        return TagStyle{ZelvarFonts::themed(7, QFont::Bold, 0.5), c, withOpacity(c, 0.2), withOpacity(c, 0.08)};
    };
    const QSizeF statusSize = showcase::statusTagSize(item.status), langSize = showcase::languageTagSize(item.language);
    const QSizeF catSize = tagSize(categoryText, categoryStyle());
    const qreal tagsHeight = std::max({statusSize.height(), langSize.height(), catSize.height()});
    stack->addWidget(new Painted(QSize(int(std::ceil(statusSize.width() + langSize.width() + catSize.width() + 12)) + 1,
                                       int(std::ceil(tagsHeight)) + 1),
                                 [item, categoryText, categoryStyle](QPainter& p, const QRectF&) {
                                     qreal x = 0;
                                     x += showcase::drawStatusTag(p, QPointF(x, 0), item.status).width() + 6;
                                     x += showcase::drawLanguageTag(p, QPointF(x, 0), item.language).width() + 6;
                                     drawTag(p, QPointF(x, 0), categoryText, categoryStyle());
                                 },
                                 panel));

    stack->addWidget(new CardWrappedText(QString::fromStdString(item.summary), ZelvarFonts::system(11, QFont::Medium),
                                         ColorRef(&ThemePalette::textSecondary), 3, panel));
    stack->addWidget(new CardWrappedText(QString::fromStdString(item.detail), ZelvarFonts::system(10),
                                         ColorRef(&ThemePalette::textDisabled), 3, panel));

    if (!item.whyHere.empty()) {
        auto* box = new AccentBox(panel);
        auto* inBox = new QVBoxLayout(box);
        inBox->setContentsMargins(10, 10, 10, 10);
        inBox->setSpacing(6);
        inBox->addWidget(new CardText(QStringLiteral("WHY ZELVAR"), ZelvarFonts::themed(9, QFont::Bold, 1), accent, box));
        inBox->addWidget(new CardWrappedText(QString::fromStdString(item.whyHere), ZelvarFonts::system(10),
                                             ColorRef(&ThemePalette::textSecondary), 3, box));
        stack->addWidget(box);
    }

    if (!item.implementation.empty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(6);
        list->addWidget(new CardText(QStringLiteral("IMPLEMENTATION"), ZelvarFonts::themed(9, QFont::Bold, 1),
                                     ColorRef(&ThemePalette::textSecondary), panel));
        const std::string language = item.language;
        for (const ShowcaseFile& f : item.implementation) {
            auto* line = new QHBoxLayout;
            line->setSpacing(6);
            line->addWidget(new Painted(QSize(4, 4), [language](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(showcase::languageColors(language)[0]);
                p.drawEllipse(r);
            }, panel));
            line->addWidget(new CardText(QString::fromStdString(f.file), ZelvarFonts::themed(9),
                                         ColorRef(&ThemePalette::textPrimary), panel));
            line->addStretch(1);
            if (f.loc >= 1)
                line->addWidget(new CardText(QStringLiteral("%1 LOC").arg(f.loc), ZelvarFonts::themed(8),
                                             ColorRef(&ThemePalette::textDisabled), panel));
            list->addLayout(line);
        }
        stack->addLayout(list);
    }

    if (item.viewRoute) {
        const QFont font = ZelvarFonts::themed(10, QFont::DemiBold);
        const qreal glyph = SymbolImage::sideFor(10);
        const QSize size(int(std::ceil(14 + glyph + 6 + QFontMetricsF(font).horizontalAdvance("Try It") + 14)) + 1,
                         int(std::ceil(std::max(glyph, QFontMetricsF(font).height()) + 14)));
        tryIt_ = new PaintedButton(size, [font, glyph](QPainter& p, const QRectF& r, const QAbstractButton&) {
            const QColor a = ZelvarColors::accentPrimary();
            const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6);
            p.fillPath(shape, withOpacity(a, 0.08));
            p.strokePath(shape, QPen(withOpacity(a, 0.2), 1));
            SymbolImage::paint(p, QRectF(14, r.center().y() - glyph / 2, glyph, glyph),
                               QStringLiteral("arrow.right.circle.fill"), a);
            p.setFont(font);
            p.setPen(a);
            p.drawText(QRectF(14 + glyph + 6, 0, r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Try It"));
        }, panel);
        const std::string route = *item.viewRoute;
        connect(tryIt_, &QAbstractButton::clicked, this, [this, route] {
            QPointer<FeatureShowcaseView> self(this);
            if (onNavigate_) onNavigate_(route);
            if (self) dismiss();
        });
        stack->addWidget(tryIt_, 0, Qt::AlignLeft);
    }
    stack->addStretch(1);
    detail_->setWidget(panel);
    detail_->show();
}

QSize FeatureShowcaseView::cardSizeFor(const QSize* screen) {
    if (!screen) return QSize(1260, 792);
    return QSize(std::min(screen->width(), maxCardWidth), std::min(int(0.88 * screen->height()), maxCardHeight));
}

QSize FeatureShowcaseView::cardSize(const QScreen* s) const {
    const QSize screenSize = s ? s->geometry().size() : QSize();
    return cardSizeFor(s ? &screenSize : nullptr);
}

QStringList FeatureShowcaseView::pillTexts() {
    using S = ShowcaseStatus;
    const auto n = [](S s) { return showcase::statusCount(s); };
    return {QStringLiteral("%1 DSP").arg(n(S::dsp)), QStringLiteral("%1 Working").arg(n(S::working)),
            QStringLiteral("%1 UI").arg(n(S::partial) + n(S::uiOnly)),
            QStringLiteral("%1 Spec").arg(n(S::specOnly) + n(S::idea))};
}

void FeatureShowcaseView::closing() {
    search_->clear();
    searchQuery_.clear();
}

} // namespace zv
