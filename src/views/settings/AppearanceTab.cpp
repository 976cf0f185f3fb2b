// The settings window's Appearance tab: font family and size (stored under "appFontDesign" and
// "appFontSize" and taken by every window at once), the two themes, and a reset of the font.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

#include "views/controls/MenuPicker.h"
#include "views/main/WindowFont.h"
#include "views/settings/SettingsPanelView.h"
#include "views/settings/SettingsWidgets.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using namespace settingsui;

struct Family {
    const char* label;
    const char* design;
};
constexpr Family kFamilies[] = {{"Monospaced", "monospaced"}, {"System", "default"}, {"Rounded", "rounded"}, {"Serif", "serif"}};

class ThemeButton : public QAbstractButton {
public:
    ThemeButton(const QString& id, const QString& label, const ThemePalette& swatch) : id_(id), swatch_(swatch) {
        setText(label);
        setObjectName(QStringLiteral("theme:") + id);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool selected() const { return ThemeManager::shared().activeThemeId() == id_; }
    QSize sizeHint() const override { return {4 * 16 + 3 * 2 + 24, 16 + 6 + 12 + 16}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = selected();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = on ? ZelvarColors::accentPrimary() : ZelvarColors::bgPanel();
        if (on) fill.setAlphaF(0.12f);
        QColor edge = on ? ZelvarColors::accentPrimary() : ZelvarColors::metalDark();
        if (on) edge.setAlphaF(0.5f);
        p.setBrush(fill);
        p.setPen(QPen(edge, 1));
        p.drawRoundedRect(r, 6, 6);
        const QColor swatch[4] = {swatch_.bgPrimary, swatch_.bgPanel, swatch_.accentPrimary, swatch_.textPrimary};
        const qreal w = 4 * 16 + 3 * 2;
        qreal x = (width() - w) / 2;
        p.setPen(Qt::NoPen);
        for (const QColor& c : swatch) {
            p.setBrush(c);
            p.drawRoundedRect(QRectF(x, 8, 16, 16), 2, 2);
            x += 18;
        }
        p.setFont(ZelvarFonts::themed(8, QFont::Bold, 0.5));
        p.setPen(on ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary());
        p.drawText(QRectF(0, 30, width(), height() - 38), Qt::AlignCenter, text());
    }

private:
    QString id_;
    const ThemePalette& swatch_;
};

class PreviewBox : public QWidget {
public:
    PreviewBox(const QString& design, qint64 size) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 7, 8, 7);
        QFont f = WindowFont::font(design, size);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        auto* sample = textIn(QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"), f,
                              [] { return ZelvarColors::lcdText(); });
        sample->setObjectName(QStringLiteral("fontPreview"));
        sample->setAlignment(Qt::AlignCenter);
        row->addWidget(sample, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ZelvarColors::lcdBorder(), 1));
        p.setBrush(ZelvarColors::lcdBg());
        p.drawRoundedRect(r, 5, 5);
    }
};

} // namespace

void buildAppearanceTab(SettingsPanelView& panel, QVBoxLayout* page) {
    const QString design = SettingsPanelView::fontDesign();
    const qint64 size = SettingsPanelView::fontSize();

    auto* font = new SectionCard(QStringLiteral("FONT"), nullptr);
    auto* cells = new QHBoxLayout;
    cells->setSpacing(10);
    QStringList families;
    QString familyNow;
    for (const Family& f : kFamilies) {
        families << QString::fromLatin1(f.label);
        if (design == QLatin1String(f.design)) familyNow = QString::fromLatin1(f.label);
    }
    auto* family = new MenuPicker(families);
    family->setObjectName(QStringLiteral("fontFamilyMenu"));
    family->setSelection(familyNow);
    QObject::connect(family, &MenuPicker::chosen, &panel, [families](const QString& item) {
        const int at = families.indexOf(item);
        if (at >= 0) SettingsPanelView::setFont(QString::fromLatin1(kFamilies[at].design), SettingsPanelView::fontSize());
    });
    cells->addWidget(engineCell(QStringLiteral("FAMILY"), family));
    QStringList sizes;
    for (int s = 8; s <= 14; ++s) sizes << QStringLiteral("%1 pt").arg(s);
    auto* sizeMenu = new MenuPicker(sizes);
    sizeMenu->setObjectName(QStringLiteral("fontSizeMenu"));
    sizeMenu->setSelection(size >= 8 && size <= 14 ? QStringLiteral("%1 pt").arg(size) : QString());
    QObject::connect(sizeMenu, &MenuPicker::chosen, &panel, [sizes](const QString& item) {
        const int at = sizes.indexOf(item);
        if (at >= 0) SettingsPanelView::setFont(SettingsPanelView::fontDesign(), 8 + at);
    });
    cells->addWidget(engineCell(QStringLiteral("SIZE"), sizeMenu));
    cells->addStretch(1);
    font->content()->addLayout(cells);
    font->content()->addWidget(text(QStringLiteral("PREVIEW"), 7, &ThemePalette::textDisabled, QFont::Bold, 0.8));
    font->content()->addWidget(new PreviewBox(design, size));
    page->addWidget(font);

    auto* theme = new SectionCard(QStringLiteral("THEME"), nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const std::pair<const QString*, const ThemePalette*> themes[] = {{&ThemeManager::darkId, &ThemePalette::zelvarDark()},
                                                                      {&ThemeManager::lightId, &ThemePalette::studioLight()}};
    for (const auto& [id, palette] : themes) {
        auto* b = new ThemeButton(*id, ThemeManager::label(*id), *palette);
        const QString chosen = *id;
        QObject::connect(b, &QAbstractButton::clicked, &panel, [chosen] { ThemeManager::shared().setActiveThemeId(chosen); });
        buttons->addWidget(b, 1);
    }
    theme->content()->addLayout(buttons);
    page->addWidget(theme);

    auto* note = new SectionCard(QStringLiteral("INTERFACE"), nullptr);
    note->content()->addWidget(
        text(QStringLiteral("Font applies to views using the default font."), 9, &ThemePalette::textDisabled));
    page->addWidget(note);

    auto* reset = raisedTextButton(QStringLiteral("RESET DEFAULTS"), 11, &ThemePalette::textPrimary, {24, 8, 24, 8}, 6);
    reset->setObjectName(QStringLiteral("resetDefaults"));
    QObject::connect(reset, &QAbstractButton::clicked, &panel,
                     [] { SettingsPanelView::setFont(QStringLiteral("monospaced"), 10); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(reset);
    page->addLayout(row);
}

} // namespace zv
