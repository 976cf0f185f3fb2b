#include "views/effects/PluginDetailPanel.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

#include "views/effects/PluginBrowserView.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr int kWidth = 280, kHeader = 96;


// "Add to Track": black label on the accent gradient; faded while it cannot be pressed.
class AddButton : public QAbstractButton {
public:
    explicit AddButton(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Add to Track"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : 0.4);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, ZelvarColors::accentPrimary());
        g.setColorAt(1, ZelvarColors::accentWarm());
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        const QFont f = ZelvarFonts::themed(12, QFont::DemiBold);
        const qreal textWidth = QFontMetricsF(f).horizontalAdvance(text());
        const qreal x = (width() - textWidth - 15 - 6) / 2;
        SymbolImage::paint(p, QRectF(x, height() / 2.0 - 7.5, 15, 15), QStringLiteral("plus.circle.fill"), Qt::black);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 21, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QString sourceText(const PluginEntry& e) { return rawValue(e.source); }
QString statusLine(const PluginEntry& e) { return e.compiled ? QStringLiteral("Compiled") : QStringLiteral("Source only"); }
QString statusValue(const PluginEntry& e)
{
    if (!e.compiled) return QStringLiteral("Needs compile");
    return PluginCatalogue::engineEffect(e) ? QStringLiteral("Ready") : QStringLiteral("Unavailable");
}
} // namespace

PluginDetailPanel::PluginDetailPanel(PluginBrowserView& browser, QWidget* parent)
    : QWidget(parent), browser_(browser), add_(new AddButton(this)), message_(new QLabel(this))
{
    setFixedWidth(kWidth);
    message_->setWordWrap(true);
    message_->setFont(ZelvarFonts::themed(11));
    message_->setAlignment(Qt::AlignCenter);
    connect(add_, &QAbstractButton::clicked, this, [this] { browser_.addToTrack(); });
    reload();
}

void PluginDetailPanel::reload()
{
    const auto& sel = browser_.selectedPlugin();
    add_->setVisible(sel.has_value());
    const QString blocked = browser_.addBlockedReason();
    add_->setEnabled(sel && blocked.isEmpty());
    add_->setToolTip(blocked);
    QPalette pal = message_->palette();
    pal.setColor(QPalette::WindowText, ZelvarColors::tagWarning());
    message_->setPalette(pal);
    place();
    update();
}

void PluginDetailPanel::resizeEvent(QResizeEvent*) { place(); }

void PluginDetailPanel::place()
{
    const int buttonH = 34;
    add_->setGeometry(14, height() - 14 - buttonH, width() - 28, buttonH);
    const int mh = message_->text().isEmpty() ? 0 : message_->heightForWidth(width() - 28);
    message_->setGeometry(14, add_->y() - 6 - mh, width() - 28, mh);
    message_->setVisible(mh > 0);
}

QRectF PluginDetailPanel::starRect() const { return QRectF(width() - 14 - 16, 14, 16, 20); }

QStringList PluginDetailPanel::texts() const
{
    const auto& sel = browser_.selectedPlugin();
    if (!sel) return {};
    QStringList out{QString::fromStdString(sel->name), rawValue(sel->category).toUpper(), sourceText(*sel).toUpper()};
    if (sel->paramCount >= 1) out << (QString::number(sel->paramCount) + QStringLiteral(" params")).toUpper();
    out << statusLine(*sel) << sourceText(*sel) << rawValue(sel->category) << QString::number(sel->paramCount)
        << statusValue(*sel);
    return out;
}

void PluginDetailPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPanel());
    const auto& sel = browser_.selectedPlugin();
    if (sel) {
        const PluginEntry& e = *sel;
        const QRectF header(0, 0, width(), kHeader);
        ZelvarEffects::panelHeaderBackground(p, header);
        const QFont nameFont = ZelvarFonts::themed(15, QFont::Bold);
        const QFontMetricsF nm(nameFont);
        p.setFont(nameFont);
        p.setPen(ZelvarColors::textPrimary());
        p.drawText(QRectF(14, 14, width() - 28 - 22, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   nm.elidedText(QString::fromStdString(e.name), Qt::ElideRight, width() - 28 - 22));
        const bool fav = browser_.catalogue().isFavorite(e.id);
        SymbolImage::paint(p, starRect().adjusted(0, 2, 0, -2), fav ? QStringLiteral("star.fill") : QStringLiteral("star"),
                           fav ? ZelvarColors::accentPrimary() : ZelvarColors::textDisabled());
        // Tags.
        qreal x = 14;
        const QFont tagFont = ZelvarFonts::themed(10, QFont::Medium);
        const QFontMetricsF tm(tagFont);
        auto tag = [&](const QString& text, const QColor& c) {
            const QRectF r(x, 42, tm.horizontalAdvance(text.toUpper()) + 14, tm.height() + 6);
            p.setPen(QPen(withOpacity(c, 0.15), 1));
            p.setBrush(withOpacity(c, 0.08));
            p.drawRoundedRect(r, 3, 3);
            p.setFont(tagFont);
            p.setPen(c);
            p.drawText(r, Qt::AlignCenter, text.toUpper());
            x = r.right() + 6;
        };
        tag(rawValue(e.category), ZelvarColors::accentPrimary());
        tag(sourceText(e), ZelvarColors::textSecondary());
        if (e.paramCount >= 1) tag(QString::number(e.paramCount) + QStringLiteral(" params"), ZelvarColors::tagInfo());
        // Status.
        p.setPen(Qt::NoPen);
        p.setBrush(e.compiled ? ZelvarColors::playGreen() : ZelvarColors::meterOrange());
        p.drawEllipse(QRectF(14, 72, 7, 7));
        p.setFont(ZelvarFonts::themed(11));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(QRectF(26, 66, width() - 40, 18), Qt::AlignLeft | Qt::AlignVCenter, statusLine(e));
        ZelvarEffects::panelHeaderOverlay(p, header);

        // Body.
        qreal y = kHeader + 16;
        p.setFont(ZelvarFonts::themed(10, QFont::DemiBold, 0.5));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(16, y, width() - 32, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Description"));
        y += 14 + 12;
        const QFont body = ZelvarFonts::themed(12);
        p.setFont(body);
        p.setPen(ZelvarColors::textSecondary());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        const QRectF textBox = QFontMetricsF(body).boundingRect(QRectF(16, y, width() - 32, 400),
                                                                Qt::TextWordWrap, QString::fromStdString(e.description));
        p.drawText(QRectF(16, y, width() - 32, textBox.height()), QString::fromStdString(e.description), wrap);
        y += textBox.height() + 12;
        p.fillRect(QRectF(16, y, width() - 32, 1), ZelvarColors::metalDark());
        y += 13;
        const std::pair<QString, QString> rows[] = {{QStringLiteral("Source"), sourceText(e)},
                                                    {QStringLiteral("Category"), rawValue(e.category)},
                                                    {QStringLiteral("Parameters"), QString::number(e.paramCount)},
                                                    {QStringLiteral("Status"), statusValue(e)}};
        for (const auto& [name, value] : rows) {
            p.setFont(ZelvarFonts::themed(11));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(16, y, width() - 32, 16), Qt::AlignLeft | Qt::AlignVCenter, name);
            p.setFont(ZelvarFonts::themed(11, QFont::Medium));
            p.setPen(ZelvarColors::textSecondary());
            p.drawText(QRectF(16, y, width() - 32, 16), Qt::AlignRight | Qt::AlignVCenter, value);
            y += 16 + 12;
        }
        // A manifest's parameters, with their ranges and units.
        for (const PluginParamInfo& prm : e.params) {
            if (y > height() - 100) break;
            p.setFont(ZelvarFonts::themed(10));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(16, y, width() - 32, 14), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(prm.name));
            p.drawText(QRectF(16, y, width() - 32, 14), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1 – %2 %3").arg(prm.min).arg(prm.max).arg(QString::fromStdString(prm.unit)).trimmed());
            y += 18;
        }
    }
    p.fillRect(QRectF(0, 0, 1, height()), withOpacity(ZelvarColors::metalDark(), 0.5));
}

void PluginDetailPanel::mousePressEvent(QMouseEvent* e)
{
    const auto& sel = browser_.selectedPlugin();
    if (sel && starRect().contains(e->position())) browser_.toggleFavorite(sel->id);
}

} // namespace zv
