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

// A resource of a kind whose class is built elsewhere; its class is registered as that kind
// once.
template <KvResourceType Kind>
class FakeResource : public KvFileObject {
public:
    explicit FakeResource(std::string path, std::vector<std::string>* deleted = nullptr,
                          std::function<void()> onDelete = {})
        : m_deleted(deleted), m_onDelete(std::move(onDelete))
    {
        static const bool registered = [] {
            KvRegisterProjectResourceClass_(typeid(FakeResource), Kind);
            return true;
        }();
        (void)registered;
        filePath = std::move(path);
        setName(KvPath::getFilenameOnly(filePath));
    }
    ~FakeResource() override
    {
        if (m_deleted)
            m_deleted->push_back(filePath);
        if (m_onDelete)
            m_onDelete();
    }
    std::string getDefaultFileExtension() const override
    {
        switch (Kind) {
        case KvResourceType::animePack:
            return gKvFileExtEditAnime;
        case KvResourceType::sequencePack:
            return gKvFileExtEditSequence;
        case KvResourceType::audioPack:
            return gKvFileExtAudio;
        default:
            return "";
        }
    }

private:
    std::vector<std::string>* m_deleted;
    std::function<void()> m_onDelete;
};

inline KvCellMap* newCellMap(const std::string& path)
{
    auto* map = new KvCellMap;
    map->filePath = path;
    map->setName(KvPath::getFilenameOnly(path));
    return map;
}

inline KvCharMap* newCharMap(const std::string& path)
{
    auto* map = new KvCharMap;
    map->filePath = path;
    map->setName(KvPath::getFilenameOnly(path));
    return map;
}

// A cell carrying tags, for adding to a map.
inline KvCell* newCell(const std::string& name, std::initializer_list<const char*> tags = {})
{
    auto* cell = new KvCell;
    cell->setName(name);
    for (const char* tag : tags)
        cell->tags().insert(tag);
    return cell;
}

using FakePack = FakeResource<KvResourceType::animePack>;
using FakeSequencePack = FakeResource<KvResourceType::sequencePack>;
using FakeAudioPack = FakeResource<KvResourceType::audioPack>;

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
