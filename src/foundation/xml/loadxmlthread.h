#pragma once
// Jobs that load or save one whole document in one Execute call, which may run on another
// thread. Read nothing of a job but its done flag until that flag is set.

#include "foundation/xml/xmlinterface.h"

#include <atomic>
#include <string>

class TLoadXMLThread {
public:
    explicit TLoadXMLThread(std::string path) : filePath(std::move(path)) {}
    virtual ~TLoadXMLThread() = default;

    virtual void Execute();

    std::atomic<bool> done{false};
    std::string filePath;
    KvXmlDocumentHandle document;
    KvXmlDocumentParseResult parseResult;
};

class TSaveXMLThread {
public:
    TSaveXMLThread(KvXmlDocumentHandle doc, std::string path)
        : filePath(std::move(path)), document(std::move(doc))
    {
    }
    virtual ~TSaveXMLThread() = default;

    virtual void Execute();

    std::atomic<bool> done{false};
    bool result = true;
    std::string filePath;
    KvXmlDocumentHandle document;
};
