/*
 * Asks a question that the user can silence, and stores that choice in the option file.
 */
#include "editor/shell/editqueries.h"

#include "editor/widgets/messagedialog.h"
#include "foundation/qtsupport/guistring.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"

#include <cstdarg>

KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...)
{
    // The check box is bound before the message is shown, so the answer is already in *option when
    // the call returns.
    if (gMessageDialog && option)
        gMessageDialog->setCheckBox(KvGUIStringArgs("DoNotShowThisMessageAgain"), option);
    va_list args;
    va_start(args, id);
    const KvMessageInfo& entry = KvFindMessageInfo_(id, "KvAskWithStopAsking");
    const KvQueryResult answer =
        KvShowMessageDirectVA_(entry.name, entry.type, entry.buttons, entry.defaultButton, args);
    va_end(args);
    // An unticked box, or a null option, writes nothing to disk.
    if (option && *option)
        KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                            KvFileObject::s_defaultFileIoOption, true);
    return answer;
}
