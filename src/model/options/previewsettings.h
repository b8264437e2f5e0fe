#pragma once
// The preview plug-ins the user has accepted, and the preview background colour.

#include "foundation/values/color.h"

#include <cstdint>
#include <string>
#include <vector>

class KvXmlOArchive;
class KvXmlIArchive;

// One accepted plug-in file: its path and its content signature, as the preview plug-in
// manager reports them, and the SHA-256 (hex) of the library file it resolved to, so that
// the acceptance covers the code that runs and not only the file that names it.
struct KvPreviewAcceptSettings {
    std::string path;
    int64_t sig = 0;
    std::string libSha256;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvPreviewAcceptSettings&) const = default;
};

struct KvPreviewSettings {
    KvTColor<unsigned char> bgColor{96, 96, 96, 255};
    std::vector<KvPreviewAcceptSettings> accepts;

    // Reading appends the entries of the file to those already held.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvPreviewSettings&) const = default;

    // True when an entry has exactly this path and the same 64 bits of signature.
    bool hasAccept(const std::string& path, uint64_t sig) const;
    // The first such entry, or null.
    const KvPreviewAcceptSettings* findAccept(const std::string& path, uint64_t sig) const;
};
