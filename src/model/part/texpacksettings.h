#pragma once
// How cells are packed into texture sheets; cell maps, the project settings and the editor
// options each hold one.

#include "foundation/values/point.h"

class KvXmlIArchive;
class KvXmlOArchive;

class KvTexPackSettings {
public:
    KvTexPackSettings() = default;
    KvTexPackSettings(const KvTexPackSettings&) = default;
    KvTexPackSettings& operator=(const KvTexPackSettings&) = default;
    virtual ~KvTexPackSettings() = default;

    // Into the element the owner opened; a missing member keeps its value. Both succeed.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvTexPackSettings& o) const
    {
        return maxSize == o.maxSize && forcePo2 == o.forcePo2 && forceSquare == o.forceSquare &&
               margin == o.margin && padding == o.padding;
    }

    KvPoint2 maxSize{4096, 4096};
    bool forcePo2 = true;
    bool forceSquare = false;
    int margin = 0;
    int padding = 1;
};
