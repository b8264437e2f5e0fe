#include "gui/commands/uitexts.h"

#include "foundation/qtsupport/stringresource.h"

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

std::string KvGetCommandsString(const std::string& name)
{
    return textOrPlaceholder("Commands", name);
}

QString KvCommandText(const std::string& name)
{
    return QString::fromStdString(KvGetCommandsString(name));
}
