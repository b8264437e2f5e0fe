/*
 * Prints the texture change value and stores its name, while the image pointer serves only the
 * printed text.
 */
#include "model/attr/value/texchangeattr.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/object/object.h"

std::string KvTexChangeAttr::ToString() const
{
    // The parentheses are needed because + binds tighter than the conditional.
    return "TextureName: " + TextureName + " \n" + "image: " + (image ? image->name() : "null");
}

bool KvTexChangeAttr::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("TextureName", &TextureName));
    return true;
}

bool KvTexChangeAttr::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("TextureName", &TextureName));
    return true;
}
