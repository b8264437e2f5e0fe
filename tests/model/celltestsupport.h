#pragma once
// Writing one element through the archives and reading it back, and the names of an
// element's children, for the cell and cell map tests.

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "support/wholefile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// The names of the children of the first element called parent (the root when empty).
inline std::vector<std::string> childNames(const std::string& xml, const std::string& parent = {})
{
    QXmlStreamReader reader(QString::fromStdString(xml));
    std::vector<std::string> names;
    int depth = 0;
    int parentDepth = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const std::string name = reader.name().toString().toStdString();
            if (parentDepth < 0 && (parent.empty() ? depth == 1 : name == parent))
                parentDepth = depth;
            else if (parentDepth > 0 && depth == parentDepth + 1)
                names.push_back(name);
        } else if (reader.isEndElement()) {
            if (depth == parentDepth)
                return names;
            --depth;
        }
    }
    return names;
}

// Writes value as the element name under a root, returns the file's text.
template <class T>
std::string saveElement(const std::string& path, const char* name, const T& value)
{
    KvXmlOArchive ar(path);
    ar.createRootTag("Root", "", "1.00.00", "");
    KvXmlOArchive::saveNvp(ar, KvNvp<T>(name, &value));
    ar.saveToFile();
    return readFile(path);
}

// Reads the element name under the root of text into value.
template <class T>
bool loadElement(const std::string& path, const std::string& text, const char* name, T& value)
{
    writeFile(path, text);
    KvXmlIArchive ar;
    if (!ar.loadFromFile(path) || !ar.getRootTag())
        return false;
    return KvXmlIArchive::loadNvp(ar, KvNvp<T>(name, &value));
}
} // namespace kvtest
