#pragma once
// Helpers of the settings-record tests: the editor version a write targets, for the life
// of a scope, and the children of one element of a written document.

#include "model/project/versioncompat.h"
#include "optiontestsupport.h"

#include <string>
#include <utility>
#include <vector>

namespace settingstest {

class SaveFor {
public:
    explicit SaveFor(KvEditorVersionId id) : m_previous(KvGetEditorVersionToSave())
    {
        KvSetEditorVersionToSave(id);
    }
    SaveFor(const SaveFor&) = delete;
    SaveFor& operator=(const SaveFor&) = delete;
    ~SaveFor() { KvSetEditorVersionToSave(m_previous); }

private:
    KvEditorVersionId m_previous;
};

// The names of the root's children in a record written for that version.
template <class Record>
std::vector<std::string> writtenNames(const Record& record, KvEditorVersionId id)
{
    SaveFor target(id);
    return opttest::names(opttest::rootChildren(opttest::writeRecord(record)));
}

// All names but the left-out ones, in their order.
inline std::vector<std::string> without(std::vector<std::string> names,
                                        const std::vector<std::string>& leftOut)
{
    std::erase_if(names, [&](const std::string& n) {
        return std::find(leftOut.begin(), leftOut.end(), n) != leftOut.end();
    });
    return names;
}

} // namespace settingstest
