#include "model/options/projectoptimizeroption.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "combineCellMap", s.combineCellMap);
    KvXmlMember(ar, "adjustSafeSize", s.adjustSafeSize);
    KvXmlMember(ar, "keepSquare", s.keepSquare);
    KvXmlMember(ar, "inputIsFolder", s.inputIsFolder);
    KvXmlMember(ar, "procSubFolders", s.procSubFolders);
    KvXmlMember(ar, "fitToImage", s.fitToImage);
    KvXmlMember(ar, "margeSameImage", s.margeSameImage);
    KvXmlMember(ar, "compressOneColor", s.compressOneColor);
    KvXmlMember(ar, "includeZeroAlpha", s.includeZeroAlpha);
    KvXmlMember(ar, "limitSize", s.limitSize);
    KvXmlMember(ar, "borderPadding", s.borderPadding);
    KvXmlMember(ar, "shapePadding", s.shapePadding);
    KvXmlMember(ar, "inputPath", s.inputPath);
    KvXmlMember(ar, "outputPath", s.outputPath);
}
} // namespace

KV_XML_MEMBERS_IO(KvProjectOptimizerOption, members)
