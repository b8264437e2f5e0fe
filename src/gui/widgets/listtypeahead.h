#pragma once
// One type-ahead step of a list: the typed character joins the search text, and the first
// row after the row current when the search began (wrapping around) whose name matches
// becomes current.

#include "foundation/text/typefinder.h"

#include <QList>

class QListWidget;

class KvListTypeAhead {
public:
    void seek(QListWidget* list, QChar c);
    KvTypeFinder& finder() { return finder_; }

private:
    int startRow_ = -1;
    KvTypeFinder finder_;
    QList<KvTypeFinder::SeekObject*> seekList_;
    QList<KvTypeFinder::SeekObject*> matchList_;
};
