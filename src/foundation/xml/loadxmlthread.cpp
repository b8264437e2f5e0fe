/*
 * Loads or saves one document, turning any exception into a failed result.
 */
#include "foundation/xml/loadxmlthread.h"

#include "foundation/files/file.h"

void TLoadXMLThread::Execute()
{
    try {
        document = KvLoadXMLDocument(filePath, &parseResult);
    } catch (...) {
        parseResult.ok = false;
    }
    // Stored last, so a thread that sees it set also sees document and parseResult.
    done.store(true);
}

void TSaveXMLThread::Execute()
{
    try {
        result = KvFile::isPathWritable(filePath) && document->Save(filePath);
    } catch (...) {
        result = false;
    }
    done.store(true);
}
