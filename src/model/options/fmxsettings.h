#pragma once
// Three renderer switches; the option store derives its drawing-type option from them
// whenever the option file is read.

class KvXmlOArchive;
class KvXmlIArchive;

struct KvFmxSettings {
    bool useDX = false;
    bool useDXSoftware = false;
    bool useDirect2D = true;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvFmxSettings&) const = default;
};
