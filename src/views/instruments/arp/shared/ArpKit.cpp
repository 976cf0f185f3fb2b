#include "views/instruments/arp/shared/ArpKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "views/controls/TabStrip.h"
#include "views/instruments/arp/shared/ArpHeader.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::arpkit {

namespace {

void paintBackground(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

} // namespace

QColor grey(qreal white, qreal opacity) { return QColor::fromRgbF(float(white), float(white), float(white), float(opacity)); }

QLabel* text(const QString& s, qreal size, QFont::Weight weight, const QColor& color, qreal tracking)
{
    auto* l = new QLabel(s);
    l->setFont(ZelvarFonts::system(size, weight, FontDesign::monospaced, tracking));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

QLabel* paragraph(const QString& s, qreal size, const QColor& color)
{
    QLabel* l = text(s, size, QFont::Normal, color);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QWidget* divider(const QColor& color)
{
    auto* d = new QWidget;
    d->setFixedHeight(1);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    paintBackground(d, color);
    return d;
}

ControlRow controlRow(const QString& caption, qreal captionSize, const QColor& captionColor, int spacing,
                      qreal tracking)
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(text(caption, captionSize, QFont::Medium, captionColor, tracking));
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    col->addLayout(row);
    return {w, row};
}

void ChipGroup::select(int index) const
{
    for (size_t i = 0; i < chips.size(); ++i) chips[i]->setChecked(int(i) == index);
}

ChipGroup chipGroup(QBoxLayout* into, const QStringList& labels, const ChipButton::Look& look,
                    std::function<void(int)> choose)
{
    ChipGroup g;
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new ChipButton(labels[i], look);
        QObject::connect(chip, &ChipButton::clicked, chip, [choose, i] { choose(i); });
        into->addWidget(chip);
        g.chips.push_back(chip);
    }
    if (!look.expand) into->addStretch(1);
    return g;
}

Frame frame(QWidget* editor, ArpHeader* header, const QStringList& tabLabels, const QColor& background,
            const QColor& dividerColor, const QColor& contentFill, const std::vector<int>& pageSpacing,
            QWidget* tabStrip)
{
    Frame f;
    f.header = header;
    auto* outer = new QVBoxLayout(editor);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(editor);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paintBackground(scroll->viewport(), background);
    outer->addWidget(scroll);
    auto* main = new QWidget;
    paintBackground(main, background);
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(header);
    col->addWidget(divider(dividerColor));
    // The content sits on a faint lift of the background.
    auto* content = new QWidget;
    paintBackground(content, QColor::fromRgbF(
        float(background.redF() * (1 - contentFill.alphaF()) + contentFill.redF() * contentFill.alphaF()),
        float(background.greenF() * (1 - contentFill.alphaF()) + contentFill.greenF() * contentFill.alphaF()),
        float(background.blueF() * (1 - contentFill.alphaF()) + contentFill.blueF() * contentFill.alphaF())));
    auto* contentCol = new QVBoxLayout(content);
    contentCol->setContentsMargins(16, 12, 16, 12);
    if (tabStrip) {
        f.tabs = qobject_cast<TabStrip*>(tabStrip);
        col->addWidget(tabStrip);
        col->addWidget(divider(dividerColor));
        f.pages = new QStackedWidget;
        for (int i = 0; i < tabLabels.size(); ++i) {
            auto* page = new QWidget;
            auto* pc = new QVBoxLayout(page);
            pc->setContentsMargins(0, 0, 0, 0);
            pc->setSpacing(i < int(pageSpacing.size()) ? pageSpacing[size_t(i)] : 10);
            f.columns.push_back(pc);
            f.pages->addWidget(page);
        }
        contentCol->addWidget(f.pages);
    } else {
        f.body = contentCol;
        contentCol->setSpacing(pageSpacing.empty() ? 10 : pageSpacing.front());
    }
    col->addWidget(content);
    col->addStretch(1);
    scroll->setWidget(main);
    return f;
}

} // namespace zv::arpkit

namespace zv::arpkit {

QVBoxLayout* simplePage(QWidget* editor, const QString& title, const QString& tagline, const QColor& color,
                        const QColor& dim, const QColor& background)
{
    auto* outer = new QVBoxLayout(editor);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(editor);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    paintBackground(scroll->viewport(), background);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    paintBackground(page, background);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(24);
    col->addSpacing(20);
    QLabel* t = text(title, 18, QFont::Black, color);
    col->addWidget(t, 0, Qt::AlignHCenter);
    QLabel* g = text(tagline, 12, QFont::Normal, dim);
    col->addWidget(g, 0, Qt::AlignHCenter);
    col->addSpacing(20);
    scroll->setWidget(page);
    return col;
}

} // namespace zv::arpkit
