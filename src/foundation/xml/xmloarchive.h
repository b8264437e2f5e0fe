#pragma once
// The XML write archive: a document under construction with a current node into which
// values are written as name-value pairs. Nothing reaches the disk before saveToFile.
//
//   KvXmlOArchive ar(path);
//   ar.createRootTag("KelvoraCellMap", "", "2.02.00", "");
//   ar.save(KvNvp("name", &name));                        // <name>...</name>
//   KvXmlOArchive::saveNvp(ar, KvNvp("pivot", &pivot));    // an object, map or sequence
//   KvXmlOArchive::saveNvp(ar, KvNvp("cells", &cells), "cell");  // items named "cell"
//   KvXmlOArchive::saveEnumNvp(ar, "blendType", &blend);   // by its name
//   ar.saveToFile();
//
// A class is written by its  bool save(KvXmlOArchive&, unsigned version) const , which
// writes its members into the current node (the caller has opened the element that
// carries the object's name). Neither archive raises: failures come back as false and a
// log line.

#include "foundation/xml/nvp.h"
#include "foundation/xml/xmlinterface.h"

#include <atomic>
#include <string>

class KvXmlOArchive {
public:
    explicit KvXmlOArchive(const std::string& path);
    KvXmlOArchive(const KvXmlOArchive&) = delete;
    KvXmlOArchive& operator=(const KvXmlOArchive&) = delete;
    virtual ~KvXmlOArchive();

    // The read archive's switch; member writers pair their switch-offs as readers do.
    bool logReadFailures = true;
    // Result code and reason text of the last saveToFile: -1 and "Unwritable path." when
    // the folder cannot be written, else the system's error number and its text.
    int errorCode = 0;
    std::string reason;

    // The root element with "version" and, while the class-wide switch is on, the
    // application's "editorVersion". The namespace and edition texts are not written.
    bool createRootTag(const std::string& name, const std::string& ns = {},
                       const std::string& version = {}, const std::string& edition = {});
    // Class-wide; returns the previous setting.
    static bool setCreateEditorVersionTagEnabled(bool on);

    // int and long in decimal, float "%.8g", bool "1" or "0", strings unchanged.
    bool save(const KvNvp<int>& nvp);
    bool save(const KvNvp<long>& nvp);
    bool save(const KvNvp<float>& nvp);
    bool save(const KvNvp<bool>& nvp);
    bool save(const KvNvp<std::string>& nvp);
    bool save(const KvNvp<std::string*>& nvp);

    bool saveToFile();
    // The bytes saveToFile would write, for a document not written as it goes.
    bool saveToText(std::string& text);

    // For a big file made front to back: from now on writeOutLastChild writes what the
    // document holds up to the current node's last child, that child included, into the
    // file and lets go of it, so that the document never holds the whole file. The bytes
    // are those saveToFile would write; a document that cannot be written so stays whole.
    void writeAsItGoes() { m_writeAsItGoes = true; }
    void writeOutLastChild();

    const std::string& filePath() const { return m_path; }
    const KvXmlDocumentHandle& document() const { return m_doc; }
    const KvXmlNodeHandle& rootNode() const { return m_root; }

    // Appends a child element to the current node; the current node stays.
    KvXmlNodeHandle addNode_(const std::string& name);
    bool saveCommon_(const std::string& name, const std::string& text, bool asAttr);

    // ---- shared write operations

    // Returns the current node and, for a non-empty name, enters a new child element of
    // that name. Hand the returned node to popNode_ when done.
    static KvXmlNodeHandle pushNode_(KvXmlOArchive& ar, const std::string& name);
    template <class T>
    static KvXmlNodeHandle pushNode_(KvXmlOArchive& ar, const KvNvp<T>& nvp)
    {
        return pushNode_(ar, nvp.name);
    }
    static void popNode_(KvXmlOArchive& ar, const KvXmlNodeHandle& previous);

    // An object, a map with string keys or a sequence with "value" items.
    template <class T>
    static bool saveNvp(KvXmlOArchive& ar, const KvNvp<T>& nvp);
    // A sequence whose items carry the given element name.
    template <KvXmlSequence C>
    static bool saveNvp(KvXmlOArchive& ar, const KvNvp<C>& nvp, const std::string& itemName);
    // An enumeration by its name (KvToString).
    template <class E>
    static bool saveEnumNvp(KvXmlOArchive& ar, const KvNvp<E>& nvp);
    template <class E>
    static bool saveEnumNvp(KvXmlOArchive& ar, const char* name, const E* value,
                            bool asAttr = false)
    {
        return saveEnumNvp(ar, KvNvp<E>(name, value, asAttr));
    }
    // The base-class part of an object, into the current node beside the derived members.
    template <class Base>
    static bool saveBase(KvXmlOArchive& ar, const Base* self)
    {
        return self->Base::save(ar, 0u);
    }
    // An 8-bit colour member.
    template <class C>
    static bool saveColor(KvXmlOArchive& ar, const KvNvp<C>& nvp)
    {
        return saveNvp(ar, nvp);
    }

private:
    template <class T>
    static bool saveItem_(KvXmlOArchive& ar, const std::string& name, const T& value);
    void logWriteFailure_(const std::string& name, bool asAttr);

    std::string m_path;
    KvXmlDocumentHandle m_doc;
    KvXmlNodeHandle m_root;
    KvXmlNodeHandle m_current;
    bool m_writeAsItGoes = false;

    static std::atomic<bool> setCreateEditorVersionTagEnabled_;
};

template <class T>
bool KvXmlOArchive::saveItem_(KvXmlOArchive& ar, const std::string& name, const T& value)
{
    if constexpr (KvXmlScalar<T>)
        return ar.save(KvNvp<T>(name, &value));
    else
        return saveNvp(ar, KvNvp<T>(name, &value));
}

template <class T>
bool KvXmlOArchive::saveNvp(KvXmlOArchive& ar, const KvNvp<T>& nvp)
{
    if constexpr (KvXmlScalar<T>) {
        return ar.save(nvp);
    } else if constexpr (KvXmlSavable<T>) {
        const KvXmlNodeHandle previous = pushNode_(ar, nvp.name);
        bool ok = false;
        try {
            ok = nvp.value->save(ar, 0u);
        } catch (...) {
            ar.logWriteFailure_(nvp.name, false);
        }
        popNode_(ar, previous);
        return ok;
    } else if constexpr (KvXmlStringMap<T>) {
        const KvXmlNodeHandle previous = pushNode_(ar, nvp.name);
        bool ok = true;
        for (const auto& [key, value] : *nvp.value) {
            const KvXmlNodeHandle mapNode = pushNode_(ar, "item");
            ok = ar.save(KvNvp<std::string>("key", &key, true)) && saveItem_(ar, "", value);
            popNode_(ar, mapNode);
            if (!ok)
                break;
        }
        popNode_(ar, previous);
        return ok;
    } else if constexpr (KvXmlSequence<T>) {
        return saveNvp(ar, nvp, "value");
    } else {
        static_assert(KvXmlSavable<T>, "no XML form for this type");
        return false;
    }
}

template <KvXmlSequence C>
bool KvXmlOArchive::saveNvp(KvXmlOArchive& ar, const KvNvp<C>& nvp, const std::string& itemName)
{
    const KvXmlNodeHandle previous = pushNode_(ar, nvp.name);
    bool ok = true;
    for (const auto& item : *nvp.value) {
        if (!saveItem_(ar, itemName, item)) {
            ok = false;
            break;
        }
    }
    popNode_(ar, previous);
    return ok;
}

template <class E>
bool KvXmlOArchive::saveEnumNvp(KvXmlOArchive& ar, const KvNvp<E>& nvp)
{
    const std::string text = KvToString(*nvp.value);
    return ar.save(KvNvp<std::string>(nvp.name, &text, nvp.asAttr));
}
