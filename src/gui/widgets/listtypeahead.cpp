#include "gui/widgets/listtypeahead.h"

#include <QListWidget>

void KvListTypeAhead::seek(QListWidget* list, QChar c)
{
    if (!finder_.pushType(c))
        return;
    if (finder_.getType().size() <= 1)
        startRow_ = list->currentRow();
    seekList_.clear();
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
        const int r = ((startRow_ + 1 + i) % n + n) % n;
        if (auto* row = dynamic_cast<KvTypeFinder::SeekObject*>(list->item(r)))
            seekList_.append(row);
    }
    finder_.setSeekList(&seekList_);
    matchList_.clear();
    finder_.getMatchList(matchList_);
    finder_.setSeekList(nullptr);
    if (!matchList_.isEmpty())
        list->setCurrentItem(dynamic_cast<QListWidgetItem*>(matchList_.first()));
}
