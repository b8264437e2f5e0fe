/*
 * Puts questions about a project's files to the user and turns the answers into true for going on
 * and false for stopping. Opening runs through the command dispatcher, and the controller then
 * tells which project is current. The save question is about that current project, while the
 * version check loads a separate one from the path and collects the files it names.
 */
#include "app/shell/projectqueries.h"

#include "app/commands/commandprocessor.h"
#include "app/commands/savecommands.h"
#include "edit/controllers/controller.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/messagedialog.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/values/versionvalue.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include <QString>

#include <cstdio>
#include <deque>
#include <vector>

KvProject* KvOpenProject(const std::string& path)
{
    qtliblayer::KvCommandProcessor::getInstance()->OnCommand(
        KvGetMainWindowWidget(), QStringLiteral("OpenProject"), QString::fromStdString(path));
    // The command's own result is not used: asking the controller gives the right project after a
    // success and after a cancel alike.
    return gController.getProject();
}

namespace {

// Saves every modified file; on failure a box says why.
bool saveAllReporting(KvProject* project)
{
    const bool saved = KvSaveTellingWhy(project, project->filePath, [&] { return project->saveProject(true); });
    // The caption and the project tree show what is still modified, as after Save; the
    // command that asked may stop here (an open whose file dialog is cancelled).
    gController.SetDirtyObject(project, nullptr, true);
    // The refresh above runs after a failed save too, and the answer is still that of the save.
    return saved;
}

} // namespace

bool KvQuerySaveFiles(const std::string& name)
{
    KvProject* project = gController.getProject();
    // With no project or nothing modified there is nothing to lose, so the caller goes on without
    // a box.
    if (!project || !project->needsSave())
        return true;
    const std::string message = name.empty() ? std::string("QuerySaveAllFiles") : name;
    switch (KvShowMessageDirect_(message, KvMsgDlgType_Warning,
                                 KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel,
                                 KvMsgDlgBtn(-1))) {
    case KvQueryResult_Yes: return saveAllReporting(project);
    case KvQueryResult_No: return true;
    // Cancel and every result other than Yes or No stop the caller, so files are never dropped
    // without a clear No.
    default: return false;
    }
}

namespace {

// "7.05.00", "???" for a version of zero.
std::string writerText(const KvVersionValue& editor)
{
    if (editor.integer(KvVersionValue::fourParts) == 0)
        return "???";
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%02d", editor.first, editor.second, editor.last);
    return text;
}

} // namespace

bool KvQueryUnknownFileVersion(const std::string& path)
{
    const KvFileVersionDesc& desc = KvGetFileVersionDesc(KvEditorVersionId::v7_5_0);
    // A local project object, so the check leaves the controller's current project in place
    // whatever the answer.
    KvProject project(path);
    KvProject::SerializerCache cache;
    if (!project.loadFromFileIndependently(path, &cache)) {
        KvLog(INF, "Failed to project before checking version.");
        return false;
    }
    // The project file heads the list and is checked by the same rule as the files it names.
    std::vector<std::string> entries{KvPath::getFilename(path)};
    for (const std::vector<std::string>* list :
         {&cache.cellmapNames, &cache.animepackNames, &cache.effectFileNames,
          &cache.sequencepackNames, &cache.audiopackNames})
        entries.insert(entries.end(), list->begin(), list->end());

    std::string report;
    for (const std::string& entry : entries) {
        // A relative entry is looked up in the project's directory for its file type; an absolute
        // one is taken as it stands.
        const std::string file =
            KvPath::isAbsolute(entry)
                ? entry
                : KvPath::makeAbsolute(project.getAbsDir(KvBaseDirTypeFromFilePath(entry)), entry);
        // A missing file has no version to compare, so it is passed over here and does not cause
        // the question.
        if (!KvFile::exists(file))
            continue;
        const KvVersionValue known = KvGetFileVersionByExt(desc, entry);
        if (known.isEmpty()) {
            KvLog(WRN, "Undefined version for extension %s.", entry.c_str());
            continue;
        }
        KvVersionValue version;
        KvVersionValue editor;
        const bool read = KvFileObject::getFileVersion(file, nullptr, &version, &editor);
        // The four parts are compared as one number: a file equal to the known version passes, one
        // a step above it is listed. A file that cannot be read is listed whatever its version
        // holds.
        if (read && version.integer(KvVersionValue::fourParts) <=
                        known.integer(KvVersionValue::fourParts))
            continue;
        report += entry + " (" + writerText(editor) + ") \n";
    }
    // Nothing newer or unreadable was found, so the user is not asked.
    if (report.empty())
        return true;
    return KvShowMessage_(KvMessageId::QueryUnknownFileVersion, report.c_str()) ==
           KvQueryResult_Yes;
}

