#pragma once
// A walk over many files of a project that changes none of them on disk. While a scope is open
// on the thread, KvFileObject::fullPath asks the disk whether a parent's path is a folder once
// per parent path rather than once per file.
//
//   KvFullPathScope paths;
//   for (KvFileObject* file : files) show(file->fullPath());

class KvFullPathScope {
public:
    KvFullPathScope();
    ~KvFullPathScope();
    KvFullPathScope(const KvFullPathScope&) = delete;
    KvFullPathScope& operator=(const KvFullPathScope&) = delete;
};
