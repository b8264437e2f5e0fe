/*
 * Runs the file chooser through one replaceable slot: a set hook answers the request, otherwise a
 * Qt dialog does. Both work on the caller's option record, and the built-in dialog writes the path
 * only after acceptance, so cancelling leaves it as it was.
 */
#include "editor/shell/openfiledialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

KvOpenFileDialogHook& hookSlot()
{
    // Built on first use, so a hook can be set even during static initialisation.
    static KvOpenFileDialogHook hook;
    return hook;
}

bool builtInDialog(KvOpenFileDialogOption& option)
{
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(option.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(option.saveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(option.saveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!option.filter.empty())
        dialog.setNameFilter(QString::fromStdString(option.filter));
    dialog.setDefaultSuffix(QString::fromStdString(option.defaultExtension));
    const QString initial = QString::fromStdString(option.initialPath);
    // "/a/b/" opens in that folder with nothing selected; "/a/b.png" opens in "/a" with "b.png"
    // proposed.
    if (initial.endsWith('/')) {
        dialog.setDirectory(initial);
    } else if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    option.path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
    return true;
}

} // namespace

bool KvOpenFileDialog(KvOpenFileDialogOption& option)
{
    const KvOpenFileDialogHook& hook = hookSlot();
    return hook ? hook(option) : builtInDialog(option);
}

KvOpenFileDialogHook KvSetOpenFileDialogHook(KvOpenFileDialogHook hook)
{
    // Moved out before the slot is overwritten, so a caller can later put the earlier hook back.
    KvOpenFileDialogHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}
