#include "editor/shell/editqueries.h"

#include "editor/shell/openfiledialog.h"
#include "editor/widgets/messagedialog.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "model/font/charmap.h"
#include "model/image/bgimage.h"
#include "model/message/messagedisplay.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"

#include <QString>

#include <array>
#include <cstdarg>

KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...)
{
    if (gMessageDialog && option)
        gMessageDialog->setCheckBox(KvGUIStringArgs("DoNotShowThisMessageAgain"), option);
    va_list args;
    va_start(args, id);
    const KvMessageInfo& entry = KvFindMessageInfo_(id, "KvAskWithStopAsking");
    const KvQueryResult answer =
        KvShowMessageDirectVA_(entry.name, entry.type, entry.buttons, entry.defaultButton, args);
    va_end(args);
    if (option && *option)
        KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                            KvFileObject::s_defaultFileIoOption, true);
    return answer;
}

bool KvQueryGoNotUndoableCommand()
{
    KvOption* option = KvOption::getInstance();
    if (option->dontQueryGoNotUndoableCommand)
        return true;
    return KvAskWithStopAsking(&option->dontQueryGoNotUndoableCommand,
                               KvMessageId::QueryCannotBeUndone) == KvQueryResult_Yes;
}

bool KvOpenImageFile(const std::string& folder, std::string* path)
{
    KvOpenFileDialogOption option;
    option.initialPath = folder;
    option.filter = KvBgImage::fileFilter();
    option.title = KvGUIStringArgs("FileDialogSelectRefImageFile");
    if (!KvOpenFileDialog(option))
        return false;
    *path = option.path;
    return true;
}

bool KvOpenFontFile(const std::string& folder, std::string* path)
{
    KvOpenFileDialogOption option;
    option.initialPath = folder;
    option.filter = KvCharMap::fileFilter();
    if (!KvOpenFileDialog(option))
        return false;
    *path = option.path;
    return true;
}

bool ObjectNameChack(const std::string& name)
{
    if (name.empty() || name.front() == ' ')
        return false;
    if (KvPath::isUnusableLettersUsedInFilename(name) || name.find('\'') != std::string::npos)
        return false;
    static const std::array<const char*, 22> kDevices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    const QString stem = QString::fromStdString(name.substr(0, name.find('.'))).toUpper();
    for (const char* device : kDevices)
        if (stem == QLatin1String(device))
            return false;
    return true;
}
