#pragma once
// The base of every object stored as one file: its project, its path, an export path, the
// versions read from its file, and the common frame of writing it to an XML file and
// reading it back. Subclasses supply the content through serialize_ and deserialize_.

#include "model/object/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>

class KvVersionValue;
class KvXmlIArchive;
class KvXmlOArchive;

// The option record handed to loads and saves. Only the reconcile-name flag means
// anything here; the rest belongs to the loaders that read it.
class KvFileIoOption {
public:
    explicit KvFileIoOption(bool flag_ = false) : flag(flag_) {}

    bool flag;
    void* context = nullptr;
    // A load renames the object after its file.
    bool reconcileName = true;
    bool extraFlag = false;
};

class KvFileObject : public KvObject {
public:
    using CleanDirtyCallback = std::function<void(KvFileObject* object, bool markClean)>;
    using DirtyWhileLoadingCallback =
        std::function<void(KvFileObject* object, bool changedWhileLoading)>;
    using ReloadCallback = std::function<void(std::type_index classId, KvFileObject* object,
                                              const KvFileIoOption* option)>;

    // Work for a save on a worker thread, handed over as the address of this record.
    struct SaveRecord {
        KvFileObject* object = nullptr;
        bool result = false;
        KvXmlOArchive* archive = nullptr;
    };

    KvFileObject() = default;
    ~KvFileObject() override = default;

    // An absolute filePath, or the parent project's folder joined with projRelPath().
    virtual std::string fullPath() const;
    virtual std::string projRelPath() const;
    virtual std::string getDefaultFileExtension() const;
    virtual std::string getFileFilter() const;
    virtual bool isReadOnly() const;
    // A path equal to s_defaultFilePath stands for filePath.
    virtual bool saveToFile(const std::string& path, const KvFileIoOption& option,
                            bool markClean);
    virtual bool loadFromFile(const std::string& path, const KvFileIoOption& option);
    // Loads filePath again; a null option means s_defaultFileIoOption.
    virtual bool reload(const KvFileIoOption* option);
    virtual int32_t fileVersionNumber() const { return m_fileVersion; }
    virtual int32_t editorVersionNumber() const { return m_editorVersion; }
    // The whole file, root tag and body.
    virtual bool serialize_(KvXmlOArchive& ar);
    virtual bool deserialize_(KvXmlIArchive& ar);
    // The element whose contents the file's parse holds aside for deserialize_ to read
    // itself (KvXmlIArchive::loadFromFile); null for none.
    virtual const char* heldAsideElement_() const { return nullptr; }

    static std::string defaultFileExtension();
    static std::string fileFilter();

    std::string filename() const;
    // The display name: the file name without extension.
    std::string filenameOnly() const;
    const std::string& relpath() const { return filePath; }

    // The object part and "exportPath", into the current element.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // For loaders that had to repair data: the object counts as modified once loaded.
    void setDirtyWhileLoading() { changedWhileLoading = true; }
    // The common road of a resource class's createFromFile: object, new, given the path and
    // read from it. One whose file cannot be read comes back marked missing and unchanged
    // (false in *loaded when given); one whose read throws is deleted and the exception
    // passes on. Always the object, owned by the caller.
    template <class T>
    static T* loadNew_(T* object, const std::string& path, const KvFileIoOption& option,
                       bool* loaded = nullptr)
    {
        object->filePath = path;
        bool ok = false;
        try {
            ok = object->loadFromFile(path, option);
        } catch (...) {
            delete object;
            throw;
        }
        if (!ok && !object->missing) {
            object->missing = true;
            object->setDirty_(false);
        }
        if (loaded)
            *loaded = ok;
        return object;
    }
    template <class T>
    static T* createLoaded_(const std::string& path, const KvFileIoOption& option)
    {
        return loadNew_(new T, path, option);
    }
    // For loaders that read the root element themselves.
    void setFileVersions_(int32_t fileVersion, int32_t editorVersion)
    {
        m_fileVersion = fileVersion;
        m_editorVersion = editorVersion;
    }
    // Only tells the reload hook; for subclasses that reload in their own way.
    void reloadproc(const KvFileIoOption* option);

    // The root kind (after "Kelvora") and versions of a file, read from its first bytes.
    // True when the version was asked for and found.
    static bool getFileVersion(const std::string& path, std::string* kind = nullptr,
                               KvVersionValue* version = nullptr,
                               KvVersionValue* editorVersion = nullptr);
    // True when the file version is not newer than the supported one; the flag is unused.
    bool checkFileVersion(const KvVersionValue& fileVersion,
                          const KvVersionValue& supportedVersion, bool* unused) const;
    // record is the address of a SaveRecord.
    static void saveToFileSub_(long record);

    KvFileObject* parent = nullptr;
    // Absolute, or relative to the project's folders.
    std::string filePath;
    std::string exportPath;
    bool loaded = false;
    bool missing = false;
    bool changedWhileLoading = false;
    bool reloading = false;

    static const std::string s_defaultFilePath;
    static const KvFileIoOption s_defaultFileIoOption;
    // Installed by the undo buffer manager; nothing is called while they are empty. Each
    // returns the previous hook.
    static CleanDirtyCallback setCleanDirtyHook(CleanDirtyCallback hook)
    {
        return std::exchange(setCleanDirtyCallbac_, std::move(hook));
    }
    static DirtyWhileLoadingCallback setDirtyWhileLoadingHook(DirtyWhileLoadingCallback hook)
    {
        return std::exchange(setDirtyWhileLoadingCallback_, std::move(hook));
    }
    static ReloadCallback setOnReloadHook(ReloadCallback hook)
    {
        return std::exchange(setOnReloadCallback_, std::move(hook));
    }

protected:
    static inline CleanDirtyCallback setCleanDirtyCallbac_;
    static inline DirtyWhileLoadingCallback setDirtyWhileLoadingCallback_;
    static inline ReloadCallback setOnReloadCallback_;

    // For loaders that open and read their file themselves.
    void setVersionNumbers_(int32_t fileVersion, int32_t editorVersion)
    {
        m_fileVersion = fileVersion;
        m_editorVersion = editorVersion;
    }

private:
    int32_t m_fileVersion = 0;
    int32_t m_editorVersion = 0;
};
