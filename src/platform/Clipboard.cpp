#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Log.h"

namespace zv {

bool setClipboardText(const std::string& text)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        log::line("[Clipboard] no GUI application: nothing copied");
        return false;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    return true;
}

} // namespace zv
