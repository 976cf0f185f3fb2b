#include "app/AppDelegate.h"

#include <QApplication>
#include <QProxyStyle>

#include "bridge/fault/AudioFaultHandler.h"
#include "platform/Settings.h"

namespace zv {

namespace {

class NoToolTipDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Names under which a window's frame or layout is kept between runs.
const char* const kWindowStateKeys[] = {"NSWindow Frame", "windowGeometry", "windowState"};

} // namespace

void AppDelegate::applicationWillFinishLaunching(const std::function<void(const char* step)>& done)
{
    auto ran = [&](const char* step) {
        if (done) done(step);
    };
    AudioFaultHandler::install();
    ran("fault handler");
    AudioFaultHandler::uploadPendingReports();
    ran("pending reports");
    showToolTipsWithoutDelay();
    ran("tool tips");
    forgetWindowState();
    ran("settings cleanup");
}

void AppDelegate::showToolTipsWithoutDelay()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (dynamic_cast<NoToolTipDelayStyle*>(QApplication::style())) return;
    // The proxy wraps the style in use and takes it over.
    QApplication::setStyle(new NoToolTipDelayStyle(QApplication::style()->name()));
}

QStringList AppDelegate::forgetWindowState()
{
    Settings settings;
    QStringList removed;
    for (const QString& key : settings.allKeys()) {
        for (const char* marker : kWindowStateKeys) {
            if (key.contains(QLatin1String(marker))) {
                settings.remove(key);
                removed << key;
                break;
            }
        }
    }
    return removed;
}

} // namespace zv
