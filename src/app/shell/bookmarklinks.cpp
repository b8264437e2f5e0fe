/*
 * Carries bookmarks between the bar, the project's settings and the editor's current objects. A
 * rebuild starts with refreshBookmark, which empties the bar; folders and bookmarks are then
 * appended one by one, a bookmark naming its folder by the number bookmarkAppendFolder returned.
 * Saving goes the other way and reads the items back into records. Following a link resolves the
 * names in its query against the open project and makes what it finds current.
 */
#include "app/shell/bookmarklinks.h"

#include "app/shell/bookmarkbar.h"
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "gui/qtsupport/imagestore.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "model/settings/bookmarksettings.h"

#include <QUrlQuery>

#include <utility>

namespace {

KvImageStore::IconId iconOf(const std::string& name)
{
    return static_cast<KvImageStore::IconId>(
        KvImageStore::getInstance()->fromName(QString::fromStdString(name)));
}

// For a folder the link stays unset, and its children are left for the caller to add.
KvBookmarkSettings bookmarkRecord(const KvBookmarkBarItem* item)
{
    KvBookmarkSettings record;
    record.fold = item->isFolder();
    record.title = item->getTitle().toStdString();
    record.hint = item->getHint().toStdString();
    record.icon = KvImageStore::getInstance()->toName(item->getIconId()).toStdString();
    if (!item->isFolder())
        record.link = item->getBookmark().toString().toStdString();
    return record;
}

} // namespace

KvBookmarkBarViews::KvBookmarkBarViews(MainFormUnit* window) : m_window(window) {}

KvBookmarkBarViews::~KvBookmarkBarViews() = default;

// The settings serve here just to enable or disable the bar; its contents arrive through the
// append calls. The folder list has to be emptied along with the bar, since it holds pointers to
// the bar's items and its positions are the folder numbers.
void KvBookmarkBarViews::refreshBookmark(const KvBookmarkBarSettings* settings)
{
    m_folders.clear();
    m_window->clearBookmark();
    m_window->setBookmarkEnabled(settings != nullptr);
}

// Folder numbers count from 0 after a refresh: the second folder appended gets 1.
int KvBookmarkBarViews::bookmarkAppendFolder(const std::string& title, const std::string& icon)
{
    KvBookmarkBarItem* folder = m_window->appendBookmarkFolder(QString::fromStdString(title));
    if (!icon.empty())
        folder->setIconId(iconOf(icon));
    m_folders.push_back(folder);
    return static_cast<int>(m_folders.size()) - 1;
}

void KvBookmarkBarViews::bookmarkAppend(const std::string& title, const std::string& link,
                                        const std::string& hint, const std::string& icon,
                                        int folder)
{
    // A number outside the list, such as -1, or 2 when there are two folders, means no folder.
    KvBookmarkBarItem* in = folder >= 0 && folder < static_cast<int>(m_folders.size())
                                ? m_folders[static_cast<size_t>(folder)]
                                : nullptr;
    KvBookmarkBarItem* item = m_window->appendBookmark(
        QString::fromStdString(title),
        KvBookmark(QString::fromStdString(link), QUrl::TolerantMode), in);
    item->setHint(QString::fromStdString(hint));
    if (!icon.empty())
        item->setIconId(iconOf(icon));
}

void KvBookmarkBarToSettings(const KvBookmarkBar& bar, KvBookmarkBarSettings* settings)
{
    if (!settings)
        return;
    settings->clear();
    QList<KvBookmarkBarItem*> items;
    bar.getBookmarkItems(items);
    for (const KvBookmarkBarItem* item : std::as_const(items)) {
        KvBookmarkSettings record = bookmarkRecord(item);
        if (item->isFolder()) {
            QList<KvBookmarkBarItem*> children;
            item->getFoldItems(children);
            // Folders inside a folder are skipped, so records nest one level deep.
            for (const KvBookmarkBarItem* child : std::as_const(children))
                if (!child->isFolder())
                    record.folds.push_back(bookmarkRecord(child));
        }
        settings->push_back(std::move(record));
    }
}

// Keys are resolved in the order they stand in the query, so a container must precede its content:
// "ap=Main&a=Walk&t=12" finds the animation, while "a=Walk&ap=Main" does not. A name that isn't
// found leaves its pointer as it was.
void KvGoToBookmark(const KvBookmark& bookmark)
{
    KvProject* project = gController.getProject();
    KvAnimePack* pack = nullptr;
    KvAnimation* animation = nullptr;
    KvCellMap* cellMap = nullptr;
    KvCell* cell = nullptr;
    KvPart* part = nullptr;
    int frame = -1;
    for (const auto& [key, value] : QUrlQuery(bookmark).queryItems(QUrl::FullyDecoded)) {
        const std::string v = value.toStdString();
        if (key == QLatin1String("ap")) {
            if (project)
                if (auto* found = dynamic_cast<KvAnimePack*>(project->getAnimePackByName(v)))
                    pack = found;
        } else if (key == QLatin1String("a")) {
            if (pack)
                if (KvAnimation* found = pack->anime(v))
                    animation = found;
        } else if (key == QLatin1String("cm")) {
            if (project)
                if (KvCellMap* found = project->getCellMapByName(v))
                    cellMap = found;
        } else if (key == QLatin1String("c")) {
            if (cellMap)
                if (KvCell* found = cellMap->findCellByName(v))
                    cell = found;
        } else if (key == QLatin1String("p")) {
            if (animation && animation->pack() && animation->pack()->model())
                if (KvPart* found = animation->pack()->model()->findPart(v))
                    part = found;
        } else if (key == QLatin1String("t")) {
            bool ok = false;
            const int n = value.toInt(&ok, 10);
            // Text that isn't a number gives frame 0; a negative number is kept and then skipped
            // below, like the -1 of a link without a frame.
            frame = ok ? n : 0;
        }
    }
    // The editor is touched after the whole query is read, and objects not found are passed over,
    // so a link to a deleted cell can still select its cell map.
    if (animation)
        gController.SetCurrentAnimation(animation);
    if (cellMap)
        gController.SetCurrentCellMap(cellMap, true);
    if (cell)
        gController.SetCurrentCell(cell, true, true, true);
    if (part)
        gController.SetCurrentPart(part, -1, true);
    if (frame >= 0)
        gController.SetCurrentTime(frame);
}
