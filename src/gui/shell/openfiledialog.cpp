#include "gui/shell/openfiledialog.h"

#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringconvert.h"
#include "foundation/text/strings.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace {

std::string nfd(const QString& text) { return KvNormalizeUnicode(text).toStdString(); }

std::string documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

std::string slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool builtInDialog(KvOpenFileDialogOption& option)
{
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (option.saveMode) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, option.noOverwriteConfirm);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(option.isMultiple ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    }
    // Saving, the dialog completes a typed name itself, so its overwrite question is about
    // the file that will really be written. Opening, a typed name that names a file as it is
    // opens that file, as choosing it in the list does (the extension is completed
    // afterwards); one that names none is completed, so "hero" still opens hero.kvpj.
    const QString suffix = QString::fromStdString(option.defaultExtension);
    dialog.setDefaultSuffix(suffix);
    if (!option.saveMode)
        if (auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            QObject::connect(typed, &QLineEdit::textChanged, &dialog, [&dialog, typed, suffix](const QString& name) {
                const QFileInfo asTyped(QDir(dialog.directory()).filePath(name));
                const QString wanted = !name.isEmpty() && asTyped.isFile() ? QString() : suffix;
                if (wanted == dialog.defaultSuffix())
                    return;
                dialog.setDefaultSuffix(wanted);
                // The dialog judged its Open button with the old suffix: once more with this.
                emit typed->textChanged(name);
            });
    const KvFileDialogStart start = KvFileDialogStartOf(option);
    dialog.setDirectory(QString::fromStdString(start.folder));
    if (!start.name.empty())
        dialog.selectFile(QString::fromStdString(start.name));
    if (!option.title.empty())
        dialog.setWindowTitle(QString::fromStdString(option.title));
    dialog.setNameFilter(QString::fromStdString(option.filter));
    if (!option.filters.empty()) {
        QStringList filters;
        for (const std::string& f : option.filters)
            filters.append(QString::fromStdString(f));
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.last());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return KvTakeChosenFiles(option, dialog.selectedFiles());
}

} // namespace

KvFileDialogStart KvFileDialogStartOf(KvOpenFileDialogOption& option)
{
    KvFileDialogStart start;
    if (option.saveMode) {
        if (option.initialPath.empty())
            option.initialPath = documentsFolder();
        start.folder = KvPath::convertSeparatorToNative(KvPath::getDirectory(option.initialPath));
        if (KvPath::getExtension(option.initialPath) != option.defaultExtension)
            option.initialPath += "." + option.defaultExtension;
        start.name = KvPath::convertSeparatorToNative(KvPath::getFilenameOnly(option.initialPath));
        return start;
    }
    const bool isFile = QFileInfo(QString::fromStdString(option.initialPath)).isFile();
    start.folder = KvPath::convertSeparatorToNative(
        isFile ? KvPath::getDirectory(option.initialPath) : option.initialPath);
    return start;
}

bool KvTakeChosenFiles(KvOpenFileDialogOption& option, const QStringList& selected)
{
    if (selected.isEmpty())
        return false;
    option.path = nfd(selected.first());
    if (option.path.empty())
        return false;
    option.files.clear();
    for (const QString& chosen : selected) {
        std::string file = slashes(nfd(chosen));
        if (!KvPath::hasExtension(file))
            file += "." + option.defaultExtension;
        if (option.saveMode && KvPath::getExtension(file) != option.defaultExtension)
            file += "." + option.defaultExtension;
        option.files.push_back(file);
    }
    bool result = true;
    for (const std::string& file : option.files) {
        if (KvPath::isUnusableLettersUsedInFilename(KvPath::getFilename(file))) {
            // The letter list is Latin-1 (the yen sign one byte); the message takes UTF-8.
            const QByteArray letters =
                QString::fromLatin1(KvPath::unusableFilenameLetters()).toUtf8();
            KvShowMessage_(KvMessageId::ErrorFileNameInvalid, letters.constData());
            result = false;
            break;
        }
    }
    option.path = nfd(QString::fromStdString(option.files.front()));
    if (KvPath::getFilenameOnly(option.path).empty()) {
        KvShowMessageDirect_("Message_ErrorFileNameEmpty", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok);
        result = false;
    }
    if (option.saveMode && !option.defaultExtension.empty() &&
        KvPath::getExtension(option.path) != option.defaultExtension)
        option.path = KvPath::changeExtension(option.path, option.defaultExtension);
    return result;
}

bool KvShowFileDialog(KvOpenFileDialogOption& option) { return builtInDialog(option); }

bool KvBrowseFolderDialog(QObject* parent, const std::string& caption, std::string* startFolder,
                          std::string* result)
{
    const std::string start =
        startFolder && KvPath::exists(*startFolder) ? *startFolder : documentsFolder();
    const QString answer = QFileDialog::getExistingDirectory(
        qobject_cast<QWidget*>(parent), QString::fromStdString(caption),
        QString::fromStdString(start), QFileDialog::ShowDirsOnly);
    if (answer.isEmpty())
        return false;
    if (result)
        *result = nfd(answer);
    return true;
}

bool KvOpenFolderDialog(QObject* parent, const std::string& caption, std::string* path)
{
    const bool chosen = KvBrowseFolderDialog(parent, caption, path, path);
    if (path)
        *path = slashes(*path);
    return chosen;
}
