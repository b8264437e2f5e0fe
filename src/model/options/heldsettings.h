#pragma once
// Records that the option store holds for other parts of the editor, which read and
// write their members themselves. Here each keeps the elements of its stored form as they
// were read and writes them back unchanged.

#include "model/options/keptxml.h"
#include "model/part/texpacksettings.h"

class KvXmlOArchive;
class KvXmlIArchive;

class KvHeldSettings {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvHeldSettings&) const = default;

    KvKeptXml elements;
};

