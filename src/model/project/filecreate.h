#pragma once
// The common road of a resource class's createFromFile: a new object for the path, read from
// it, and never null. An object whose file cannot be read comes back marked missing and clean;
// an object whose read throws is deleted and the exception passes on.

#include "model/object/fileobject.h"

#include <string>

template <class T>
T* KvNewFileObjectFromFile(const std::string& path, const KvFileIoOption& option)
{
    return KvFileObject::loadNew_(new T, path, option);
}
