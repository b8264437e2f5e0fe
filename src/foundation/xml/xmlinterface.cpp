#include "foundation/xml/xmlinterface.h"

#include "foundation/xml/pugixmlinterface.h"

void KvXmlSetParser(std::string)
{
    // pugixml is the only back end: every name selects it.
}

KvXmlDocumentHandle KvNewXMLDocument(const std::string&) { return KvNewPugiXmlDocument(); }

KvXmlDocumentHandle KvLoadXMLDocument(const std::string& path, KvXmlDocumentParseResult* result)
{
    KvXmlDocumentHandle doc = KvNewXMLDocument("1.0");
    doc->Load(path, result);
    return doc;
}
