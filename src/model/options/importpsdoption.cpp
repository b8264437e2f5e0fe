/*
 * Stores the PSD import settings through one member list used for both saving and loading, each
 * element named exactly like its field.
 */
#include "model/options/importpsdoption.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "inputPath", s.inputPath);
    KvXmlMember(ar, "outputpath", s.outputpath);
    KvXmlMember(ar, "outputname", s.outputname);
    KvXmlMember(ar, "out_kvpj", s.out_kvpj);
    KvXmlMember(ar, "out_kvae", s.out_kvae);
    KvXmlMember(ar, "overwrite", s.overwrite);
    KvXmlMember(ar, "overwrite_kvae", s.overwrite_kvae);
    // This list sets no limits on the numbers; 0 is a meaningful size here and must survive a save
    // and load.
    KvXmlMember(ar, "texture_width", s.texture_width);
    KvXmlMember(ar, "texture_height", s.texture_height);
    KvXmlMember(ar, "sortmode", s.sortmode);
    KvXmlMember(ar, "pack_padding", s.pack_padding);
    // The spelling of this name and the next is part of the stored form: changing either string
    // would leave the values in existing files unread.
    KvXmlMember(ar, "pading_shape", s.pading_shape);
    KvXmlMember(ar, "padding_innner", s.padding_innner);
    KvXmlMember(ar, "use_oldpivot", s.use_oldpivot);
    KvXmlMember(ar, "use_layer_pivot", s.use_layer_pivot);
    KvXmlMember(ar, "padding_border", s.padding_border);
    KvXmlMember(ar, "use_layer_root", s.use_layer_root);
    KvXmlMember(ar, "add_null", s.add_null);
    KvXmlMember(ar, "add_priority", s.add_priority);
    KvXmlMember(ar, "canvas_size", s.canvas_size);
    KvXmlMember(ar, "queryOverwriteFile", s.queryOverwriteFile);
}
} // namespace

KV_XML_MEMBERS_IO(ImportPsdOption, members)
