#pragma once
// The fixture project of the export tests: built here once (see writeFixtureProject), kept
// under tests/fixtures/oldexport/project, and copied into a fresh folder for every test so
// that the checked-in files are never written.

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/message/message.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include "model/animepacktestsupport.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <map>
#include <memory>
#include <string>

namespace legacytest {

using packtest::addPart;

// A key of the part in the animation with that value and interpolation.
template <class T>
KvKeyframe* addKey(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int time,
                   const T& value, KvInterpolationType ip = KvInterpolationType::none)
{
    KvTAttrValue<T> v(value);
    KvKeyframe* key = animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &v);
    key->ipType = ip;
    return key;
}

inline std::string fixtureRoot() { return kvtest::fixture("oldexport"); }

// Every file below dir by its path relative to dir, with its bytes.
inline std::map<std::string, std::string> filesBelow(const std::string& dir)
{
    std::map<std::string, std::string> files;
    QDirIterator it(QString::fromStdString(dir), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        files[KvPath::makeRelative(dir, path)] = kvtest::readFile(path);
    }
    return files;
}

inline void copyTree(const std::string& from, const std::string& to)
{
    for (const auto& [rel, bytes] : filesBelow(from)) {
        const std::string path = to + "/" + rel;
        KvPath::createDirectoryForFile(path);
        kvtest::writeFile(path, bytes);
    }
}

// Builds the fixture project in dir: game.kvpj with an image, a cell map, an animation
// pack, an effect file and a sequence pack, each in its own base folder.
void writeFixtureProject(const std::string& dir);
// A project whose export to the oldest version meets nothing to warn about: an image, a cell
// map and an animation pack of two parts.
void writeSimpleFixtureProject(const std::string& dir);

// English texts, the editor version restored, no current project afterwards.
class LegacyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        m_folder = KvPath::currentDirectory();
        dir = kvtest::makeTempDir("legacy");
    }
    void TearDown() override
    {
        setCurrentKvProject(nullptr);
        m_project.reset();
        KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
        KvPath::setCurrentDirectory(m_folder);
    }
    // A copy of the fixture project, loaded and made current as the editor does.
    KvProject* openFixture()
    {
        copyTree(fixtureRoot() + "/project", dir + "/project");
        return openProject(dir + "/project/game.kvpj", m_project);
    }
    // Loads the project at path into holder, current while it loads and afterwards, as the
    // editor opens one; null when it does not load.
    static KvProject* openProject(const std::string& path, std::unique_ptr<KvProject>& holder)
    {
        setCurrentKvProject(nullptr);
        holder = std::make_unique<KvProject>(path);
        setCurrentKvProject(holder.get());
        if (!holder->loadFromFile(path, KvFileIoOption())) {
            setCurrentKvProject(nullptr);
            holder.reset();
        }
        return holder.get();
    }

    std::string dir;
    std::unique_ptr<KvProject> m_project;

private:
    std::string m_folder;
};

} // namespace legacytest
