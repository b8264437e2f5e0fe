/*
 * Answers the project's file and image-destination questions with the editor's choosers, by
 * swapping two entries of the global hook set for as long as one object lives.
 */
#include "app/shell/projectchoosers.h"

#include "edit/controllers/filechooser.h"
#include "model/project/filesethooks.h"

#include <utility>

KvProjectChoosers::KvProjectChoosers()
{
    KvFileSetHooks hooks = KvGetFileSetHooks();
    m_previousFileDialog = hooks.openFileDialog;
    m_previousImageDestSelector = hooks.openImageDestSelector;
    hooks.openFileDialog = [](KvFileSetDialogOption& asked) {
        KvOpenFileDialogOption option;
        option.saveMode = asked.saveMode;
        option.noOverwriteConfirm = asked.noOverwriteConfirmation;
        option.initialPath = asked.initialFileName;
        option.defaultExtension = asked.defaultExtension;
        option.filter = asked.filter;
        option.title = asked.title;
        if (!KvOpenFileDialog(option))
            return false;
        // Written after a choice alone, so a cancelled dialog leaves the caller's path as it was.
        asked.chosenPath = option.path;
        return true;
    };
    hooks.openImageDestSelector = &KvOpenImageDestSelector;
    KvSetFileSetHooks(std::move(hooks));
}

KvProjectChoosers::~KvProjectChoosers()
{
    // The set is read afresh, so hooks that others changed in the meantime survive and just these
    // two go back.
    KvFileSetHooks hooks = KvGetFileSetHooks();
    hooks.openFileDialog = std::move(m_previousFileDialog);
    hooks.openImageDestSelector = std::move(m_previousImageDestSelector);
    KvSetFileSetHooks(std::move(hooks));
}
