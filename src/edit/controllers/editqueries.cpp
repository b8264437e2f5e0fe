/*
 * Asks questions that can offer not to be shown again. The hook in the static slot receives the
 * option's address just before the message opens, so binding must come before showing, and the
 * option is read only afterwards. An option found true is then written to the options file at
 * once.
 */
#include "edit/controllers/editqueries.h"

#include "foundation/qtsupport/guistring.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"

#include <cstdarg>

namespace {

KvStopAskingHook& stopAskingSlot()
{
    static KvStopAskingHook hook;
    return hook;
}

void bindStopAsking(bool* option)
{
    if (const KvStopAskingHook& hook = stopAskingSlot(); hook && option)
        hook(KvGUIStringArgs("DoNotShowThisMessageAgain"), option);
}

} // namespace

KvStopAskingHook KvSetStopAskingHook(KvStopAskingHook hook)
{
    KvStopAskingHook previous = std::move(stopAskingSlot());
    stopAskingSlot() = std::move(hook);
    return previous;
}

// A null option asks plainly, with nothing bound or saved. An option already true does not
// suppress the question here.
KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...)
{
    bindStopAsking(option);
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
    // An earlier choice counts as Yes, without a dialog.
    if (option->dontQueryGoNotUndoableCommand)
        return true;
    bindStopAsking(&option->dontQueryGoNotUndoableCommand);
    if (KvShowMessage_(KvMessageId::QueryCannotBeUndone) != KvQueryResult_Yes)
        return false;
    if (option->dontQueryGoNotUndoableCommand)
        option->saveToFile(KvOption::defaultFilePath(), KvFileObject::s_defaultFileIoOption, true);
    return true;
}
