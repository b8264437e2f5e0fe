/*
 * Makes pugixml documents and loads files into them; the logged variant turns a throw into a
 * failed result and writes one ERR entry.
 */
#include "foundation/xml/xmlinterface.h"

#include "foundation/log/log.h"
#include "foundation/xml/pugixmlinterface.h"

#include <utility>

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

bool KvLoadXMLDocumentLogged_(const std::string& path, KvXmlDocumentHandle& doc,
                              const char* errnoIndent, const char* holdAside)
{
    KvXmlDocumentParseResult result;
    try {
        KvXmlDocumentHandle loaded = KvNewXMLDocument("1.0");
        // The cast relies on KvNewXMLDocument making a pugixml document for every argument; the
        // name has to be set before Load parses.
        if (holdAside && *holdAside)
            static_cast<KvPugiXmlDocument*>(loaded.get())->holdAside(holdAside);
        loaded->Load(path, &result);
        // Also reached when Load fails without throwing, so doc then supplies the error number and
        // text for the log; after a throw doc stays as the caller passed it.
        doc = std::move(loaded);
    } catch (...) {
        // Load may have set ok before it threw.
        result.ok = false;
    }
    if (result.ok)
        return true;
    KvLogXmlLoadFailure_(path, result, doc, errnoIndent);
    return false;
}

void KvLogXmlLoadFailure_(const std::string& path, const KvXmlDocumentParseResult& result,
                          const KvXmlDocumentHandle& doc, const char* errnoIndent)
{
    // Using -> on an empty handle is an error, so without a document errno reads 0 and the message
    // is empty.
    const int error = doc ? doc->GetErrorNo() : 0;
    const std::string text = doc ? doc->GetErrorText() : std::string();
    KvLog(ERR, "Failed to load xml file:%s status:%d offset:%ld description:%s\n%serrno:%d, errmsg:%s",
          path.c_str(), result.status, result.offset, result.description.c_str(), errnoIndent,
          error, text.c_str());
}
