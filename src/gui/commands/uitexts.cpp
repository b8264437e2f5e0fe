/*
 * Looks texts up by context and id and opens web addresses. The lookups share textOrPlaceholder(),
 * while the existence test asks the string table directly, because a placeholder would make every
 * id seem to exist.
 */
#include "gui/commands/uitexts.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/values/browser.h"
#include "model/message/messagedisplay.h"

#include <QCoreApplication>

namespace {

std::string textOrPlaceholder(const char* context, const std::string& id)
{
    const QString text = qtliblayer::qtlStringResource::getTextsString(context, id);
    return text.isEmpty() ? "ID:" + id : text.toStdString();
}

} // namespace

bool KvExistsGUIString(std::string id)
{
    return !qtliblayer::qtlStringResource::getTextsString("UI", id).isEmpty();
}

std::string KvGetURLString(const std::string& key) { return textOrPlaceholder("URL", key); }

bool KvOpenAddress(const std::string& address)
{
    // The result is that of the browser call; only a refused address reaches the warning below.
    if (KvBrowser::isAddress(address))
        return KvBrowser::KvUtOpenUrl(address);
    // The address is filled in after translating, so the lookup key stays the fixed sentence.
    const QString text = QCoreApplication::translate("KvOpenAddress",
                                                     "No page can be opened: \"%1\" is not a web address.")
                             .arg(QString::fromStdString(address));
    KvLog(WRN, "%s", text.toStdString().c_str());
    KvShowMessageText_(KvMsgDlgType_Warning, text.toStdString(), KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    return false;
}

std::string KvGetCommandsString(const std::string& name)
{
    return textOrPlaceholder("Commands", name);
}

QString KvCommandText(const std::string& name)
{
    return QString::fromStdString(KvGetCommandsString(name));
}
