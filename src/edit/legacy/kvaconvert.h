#pragma once
// Conversions between the binary motion file (".kva") and the XML motion document (KVAX),
// and of written motion files into other formats.

#include "edit/legacy/kvaloader.h"
#include "foundation/values/enumnames.h"
#include "foundation/xml/xmlinterface.h"

#include <string>
#include <utility>
#include <vector>

struct KvKvwContents;

// The XML attributes (or child elements) of one element, in the order they were added.
class CAttributeDic {
public:
    virtual ~CAttributeDic() = default;
    // Appends (name, empty text) and returns the text to fill; never looks for the name.
    std::string& add(const std::string& name);
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return m_pairs; }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

// Each appends a child element of that name and returns it: with the dictionary as its XML
// attributes, with the decimal value or the text as its text.
KvXmlNodeHandle XMLAddNodeSetValue(const KvXmlNodeHandle& element, const std::string& name,
                                   const CAttributeDic& attributes);
KvXmlNodeHandle XMLAddNodeSetValue(const KvXmlNodeHandle& element, const std::string& name,
                                   int value);
KvXmlNodeHandle XMLAddNodeSetValue(const KvXmlNodeHandle& element, const std::string& name,
                                   const std::string& text);
// Appends a child element of that name holding one element per pair, the pair's value as
// its text.
KvXmlNodeHandle XMLAddNodeAddChild(const KvXmlNodeHandle& element, const std::string& name,
                                   const CAttributeDic& children);
// atoi of the text of the first child element of that name (0 for one without text), else
// defaultValue.
int GetChildNodeValue(const KvXmlNodeHandle& element, const std::string& name,
                      int defaultValue);

// Appends the "Attribute" element of attribute which (0 "POSX" to 20 "SNDF") of the part
// under attributes; another which appends nothing.
void KVAtribute(int which, const KvXmlNodeHandle& attributes, const KVAL_PARTS& part,
                double denominator);
// An attribute of numeric keys, their values as whole numbers or, asReal, with three
// decimals.
void KVAtributeData(const KvXmlNodeHandle& parent, const char* tag, int32_t count,
                    const KVAL_SUCCEEDVALUE& succeed, const KVAL_KEYFRAMEDATA* keys, bool asReal,
                    double denominator);
void KVAtributeParam(const KvXmlNodeHandle& parent, const char* tag, int32_t count,
                     const KVAL_SUCCEEDVALUE& succeed, const KVAL_KEYFRAMEPARAM* keys);

// The motion document of the kva file at path, with the screen options and base images of
// the workspace that lists it; empty when the file does not load or the build fails.
KvXmlDocumentHandle KvKvaxFromKva(const std::string& path, const KvKvwContents& contents);

// Writes the binary motion file of a motion document. False, with nothing written, for a
// document without its root, "Header" or "Parts", a key without a child it needs, a motion
// the binary file cannot hold (no base tick time, no root part first), or a failed write.
// Re-entrant: the key arrays belong to the call.
bool KvKvaxToKva(const KvXmlDocumentHandle& document, const std::string& destPath);
// The same for the kvax file at kvaxPath; false when it does not load.
bool KvKvaxToKva(const std::string& kvaxPath, const std::string& destPath);

// The older player formats: no converter exists in this system, so false with an ERR line
// naming the format; neither file is touched.
bool KvConvertFile(const std::string& sourcePath, const std::string& destPath,
                   KvFileFormat format);
