#pragma once
// Helpers for the file-set tests: a project folder with the English message texts, a sound
// list kind with an id, and the hooks put back after each test.

#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/message.h"
#include "model/object/fileobject.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "model/sound/audiopack.h"

#include "projecttestsupport.h"
#include "support/loglines.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace filesettest {

// A sound list file with that id, written at path.
inline void writeSoundList(const std::string& path, int32_t id)
{
    KvAudioPack list;
    list.table().id = id;
    list.setName(KvPath::getFilenameOnly(path));
    ASSERT_TRUE(list.saveToFile(path, KvFileIoOption(), true));
}

inline std::string readText(const std::string& path) { return kvtest::readFile(path); }

inline void writeText(const std::string& path, const std::string& text)
{
    KvPath::createDirectoryForFile(path);
    kvtest::writeFile(path, text);
}

// The fixture folder of these tests.
inline std::string fixtureDir() { return std::string(KV_FIXTURES_DIR) + "/project"; }

inline size_t countOf(const kvtest::LogLines& log, const std::string& text)
{
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

class FileSetTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        m_fileSetHooks = KvGetFileSetHooks();
        // What the undo buffer manager does for a save that marks clean.
        m_cleanDirty = KvFileObject::setCleanDirtyHook([](KvFileObject* obj, bool markClean) {
            if (markClean)
                obj->setDirty_(false);
        });
    }
    void TearDown() override
    {
        KvSetFileSetHooks(std::move(m_fileSetHooks));
        KvFileObject::setCleanDirtyHook(std::move(m_cleanDirty));
        KvProject::setSaveLoadProgressBarVisibility(true);
        ProjectTest::TearDown();
    }

private:
    KvFileObject::CleanDirtyCallback m_cleanDirty;
    KvFileSetHooks m_fileSetHooks;
};

} // namespace filesettest
