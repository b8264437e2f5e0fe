#include "model/options/previewsettings.h"

#include "model/options/xmlmember.h"

#include <algorithm>

namespace {
template <class Ar, class Self>
void acceptMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "path", self.path);
    KvXmlMember(ar, "sig", self.sig);
    KvXmlMember(ar, "libSha256", self.libSha256);
}

template <class Ar, class Self>
void previewMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "bgColor", self.bgColor);
    KvXmlMember(ar, "accepts", self.accepts);
}
} // namespace

KV_XML_MEMBERS_IO(KvPreviewAcceptSettings, acceptMembers)

KV_XML_MEMBERS_IO(KvPreviewSettings, previewMembers)

bool KvPreviewSettings::hasAccept(const std::string& path, uint64_t sig) const
{
    return findAccept(path, sig) != nullptr;
}

const KvPreviewAcceptSettings* KvPreviewSettings::findAccept(const std::string& path,
                                                             uint64_t sig) const
{
    const auto it = std::find_if(accepts.begin(), accepts.end(), [&](const KvPreviewAcceptSettings& a) {
        return a.path == path && static_cast<uint64_t>(a.sig) == sig;
    });
    return it == accepts.end() ? nullptr : &*it;
}
