#include "app/tools/tooldialogsupport.h"

#include "foundation/qtsupport/stringresource.h"
#include "model/options/option.h"

namespace kvtools {

void saveOptionFile()
{
    KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                        KvFileObject::s_defaultFileIoOption, true);
}

QString formSourceText(const char* context, const char* source)
{
    const QString text = qtliblayer::qtlStringResource::getTextsString(context, source);
    return text.isEmpty() ? QString::fromLatin1(source) : text;
}

} // namespace kvtools
