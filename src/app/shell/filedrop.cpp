/*
 * Judges drags by their URLs, reduces a drop to the local files with a known format, and hands
 * those to a replaceable handler. KvSetDropFilesHook and KvDropFiles share the one hook kept in
 * dropHook; while it is empty, builtInDrop does the work.
 */
#include "app/shell/filedrop.h"

#include "app/shell/projectqueries.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/stringconvert.h"
#include "model/project/filetype.h"

#include <QFileInfo>

#include <utility>

namespace {

KvDropFilesHook& dropHook()
{
    // Constructed on first use, so a hook can be registered even during static initialisation
    // elsewhere.
    static KvDropFilesHook hook;
    return hook;
}

void builtInDrop(const std::vector<std::string>& files, bool)
{
    for (const std::string& file : files) {
        KvResourceType type = KvResourceType::invalid;
        KvGetFileFormat(file, &type, nullptr);
        if (type == KvResourceType::project) {
            KvOpenProject(file);
            // The first project ends the loop: of an image, a project and another image, the first
            // is logged, the second opened and the third passed over without a log line.
            return;
        }
        KvLog(WRN, "Dropped files cannot be imported in this build: %s", file.c_str());
    }
}

} // namespace

bool KvAcceptsFileDrag(const QList<QUrl>& urls, bool projectOpen)
{
    if (projectOpen)
        return !urls.isEmpty();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return false;
    const QString path = urls.front().toLocalFile();
    const QString suffix = QFileInfo(path).completeSuffix();
    // The project suffix is enough by itself; the other cases below also need KvGetFileFormat to
    // succeed.
    if (suffix == QLatin1String(gKvFileExtProject))
        return true;
    KvResourceType type = KvResourceType::invalid;
    if (!KvGetFileFormat(path.toStdString(), &type, nullptr))
        return false;
    return type == KvResourceType::project || suffix == QLatin1String("psd") ||
           suffix == QLatin1String(gKvFileExtZurOzUr6Info);
}

std::vector<std::string> KvRecognisedDroppedFiles(const QList<QUrl>& urls)
{
    std::vector<std::string> files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const std::string path = KvNormalizeUnicode(url.toLocalFile()).toStdString();
        if (KvGetFileFormat(path, nullptr, nullptr))
            files.push_back(path);
    }
    return files;
}

KvDropFilesHook KvSetDropFilesHook(KvDropFilesHook hook)
{
    // Handing back the old hook lets a caller put it back later.
    return std::exchange(dropHook(), std::move(hook));
}

void KvDropFiles(const std::vector<std::string>& files, bool asImport)
{
    if (dropHook())
        dropHook()(files, asImport);
    else
        builtInDrop(files, asImport);
}
