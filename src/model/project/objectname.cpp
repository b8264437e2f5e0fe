/*
 * Passes a proposed name through a row of tests, where the first that fails refuses it.
 */
#include "model/project/objectname.h"

#include "foundation/files/path.h"
#include "foundation/platform/os.h"

bool ObjectNameChack(std::string name)
{
    if (name.empty())
        return false;
    // Leading dots are skipped: "..con.txt" has start 2 and end 5, which tests "con".
    const size_t start = name.find_first_not_of('.');
    if (start != std::string::npos) {
        const size_t end = name.find('.', start);
        if (KvEqualsOSReservedWord(name.substr(start, end == std::string::npos ? end : end - start)))
            return false;
    }
    if (KvPath::isUnusableLettersUsedInFilename(name))
        return false;
    if (name.front() == ' ')
        return false;
    return name.find('\'') == std::string::npos;
}
