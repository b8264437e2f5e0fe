#pragma once
// Helpers for the project tests: resource classes of the kinds built elsewhere that note
// their deletion, the root elements of a written file, and the editor version restored after
// each test.

#include "foundation/files/path.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/image/image.h"
#include "model/object/fileobject.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include "celltestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace projecttest {

// The names of the root's child elements, in document order.
inline std::vector<std::string> rootChildren(const std::string& path)
{
    return kvtest::childNames(kvtest::readFile(path));
}

// An animation pack, whose class is built later: registered as that kind, it notes its
// deletion.
class FakePack : public KvFileObject {
public:
    explicit FakePack(std::string path, std::vector<std::string>* deleted = nullptr,
                      std::function<void()> onDelete = {})
        : m_deleted(deleted), m_onDelete(std::move(onDelete))
    {
        static const bool registered = [] {
            KvRegisterProjectResourceClass_(typeid(FakePack), KvResourceType::animePack);
            return true;
        }();
        (void)registered;
        filePath = std::move(path);
        setName(KvPath::getFilenameOnly(filePath));
    }
    ~FakePack() override
    {
        if (m_deleted)
            m_deleted->push_back(filePath);
        if (m_onDelete)
            m_onDelete();
    }
    std::string getDefaultFileExtension() const override { return gKvFileExtEditAnime; }

private:
    std::vector<std::string>* m_deleted;
    std::function<void()> m_onDelete;
};

// A resource of a built class with its path, named after its file.
template <class T>
T* newResource(const std::string& path)
{
    auto* resource = new T;
    resource->filePath = path;
    resource->setName(KvPath::getFilenameOnly(path));
    return resource;
}

inline KvCellMap* newCellMap(const std::string& path) { return newResource<KvCellMap>(path); }
inline KvCharMap* newCharMap(const std::string& path) { return newResource<KvCharMap>(path); }

// A cell carrying tags, for adding to a map.
inline KvCell* newCell(const std::string& name, std::initializer_list<const char*> tags = {})
{
    auto* cell = new KvCell;
    cell->setName(name);
    for (const char* tag : tags)
        cell->tags().insert(tag);
    return cell;
}


// A fresh folder for a project, and the file versions put back afterwards.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override { dir = kvtest::makeTempDir("project"); }
    void TearDown() override
    {
        KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
        setCurrentKvProject(nullptr);
    }

    std::string dir;
};

} // namespace projecttest
