/*
 * Fills temporary folders with small shader definitions, lets the shared KvShaderMng load them and
 * checks which programs, names, lists and log lines result. A test writes its files, registers the
 * folders with AddSeekPath, calls LoadFromSeekPath and then queries by id or name; Reload only
 * marks a rebuild, which the next Update carries out. The registry is one object for all these
 * tests, so the fixture clears its folder list before a test and empties it afterwards. glew.h
 * comes first because it must precede other OpenGL headers.
 */
#include <GL/glew.h>

#include "playback/shader/shadermng.h"

#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/translations.h"
#include "playback/shader/openglshader.h"
#include "support/gltest.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
const QByteArray kVertex =
    "#version 120\nvoid main()\n{\n    gl_Position = ftransform();\n    gl_FrontColor = gl_Color;\n}\n";
const QByteArray kFragment = "#version 120\nvoid main()\n{\n    gl_FragColor = gl_Color;\n}\n";

// Gives a test an empty folder list and two fresh folders, installed_ and user_. Their names carry
// no meaning for the registry; the arguments of AddSeekPath and the order of the calls decide how
// a folder is treated.
class ShaderMng : public kvtest::GlTest {
protected:
    void SetUp() override
    {
        kvtest::GlTest::SetUp();
        // The tests compare warnings word for word, so the texts have to be loaded before the
        // registry logs one.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        mng_ = KvShaderMng::GetSelf();
        mng_->ClearSeekPath();
        installed_ = QString::fromStdString(kvtest::makeTempDir("installed"));
        user_ = QString::fromStdString(kvtest::makeTempDir("user"));
    }
    // Leaves the registry empty for the next test.
    void TearDown() override
    {
        // The folder list must be cleared first, or the Update would load the test's shaders
        // again. Reload alone would leave them registered until a later Update. The base class
        // goes last, in the reverse order of SetUp.
        mng_->ClearSeekPath();
        mng_->Reload();
        mng_->Update();
        kvtest::GlTest::TearDown();
    }
    // An information file with its two sources beside it; fragment false leaves the
    // fragment file out.
    static QString shader(const QString& folder, const QString& file, const QString& id,
                          const QString& name, bool fragment = true)
    {
        // File name, id and name are independent arguments, so a test can make two definitions
        // clash in just one of them. The source paths are relative to the information file.
        QDir().mkpath(folder);
        write(folder + "/" + file + ".vs", kVertex);
        if (fragment)
            write(folder + "/" + file + ".fs", kFragment);
        const QString path = folder + "/" + file + ".kv-shaderinfo";
        // The two p1 lines give the definition a record that differs from the defaults, which lets
        // a test see that GetInfo returns what the file said.
        write(path, ("id: " + id + "\nname: " + name + "\nvs: " + file + ".vs\nfs: " + file +
                     ".fs\np1enable: 1\np1def: 0.5\n")
                        .toUtf8());
        return path;
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    std::vector<QString> listed() const
    {
        // Starts with a stray entry, so the comparisons in the tests also show that the call
        // replaces the contents instead of appending to them.
        std::vector<QString> names{"left over"};
        const int count = mng_->GetLoadedShaderNameAll(names);
        EXPECT_EQ(count, static_cast<int>(names.size()));
        return names;
    }
    static long warnings(const kvtest::LogLines& log)
    {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test for the warning level.
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& l) { return l.rfind("2:", 0) == 0; });
    }
    KvShaderMng* mng_ = nullptr;
    QString installed_;
    QString user_;
};

// The warning holds a line break and a space before the path, and the path uses the platform's
// separators, so the expected text must be converted too.
std::string sameIdWarning(const QString& path)
{
    return "2:A shader with the same id already exists.\n " +
           KvPath::convertSeparatorToNative(path.toStdString());
}
} // namespace

TEST_F(ShaderMng, TheInstalledFolderWinsOverTheUserFolder)
{
    shader(installed_, "wave", "wave", "Wave");
    const QString userCopy = shader(user_, "wave", "wave", "My wave");
    shader(user_ + "/deep", "glow", "glow", "Glow");
    // Has an id of its own but the name "Wave", which the installed shader already holds, so it
    // draws the second warning and is not listed.
    const QString sameName = shader(user_, "other", "other", "Wave");
    // The order of these two calls decides who wins: the installed "wave" registers first, and the
    // user's copy is only warned about. The last argument includes sub-folders, without which
    // "glow" in deep would not be found.
    mng_->AddSeekPath(installed_, false, true);
    mng_->AddSeekPath(user_, false, true);
    kvtest::LogLines log;
    mng_->LoadFromSeekPath();

    EXPECT_EQ(mng_->GetShaderName("wave"), "Wave");
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), sameIdWarning(userCopy)),
              log.lines.end())
        << ::testing::PrintToString(log.lines);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "2:A shader with the same name already exists.\n " +
                            KvPath::convertSeparatorToNative(sameName.toStdString())),
              log.lines.end());
    // One for the repeated id and one for the repeated name; "glow" adds none.
    EXPECT_EQ(warnings(log), 2);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "1:Load Shader Path : " + installed_.toStdString() + "  file count = 1"),
              log.lines.end());
    // Found below the recursive folder, built, with its parameter record.
    ASSERT_NE(mng_->GetProgramObject("glow"), nullptr);
    EXPECT_FALSE(mng_->GetProgramObject("glow")->hasError());
    ASSERT_NE(mng_->GetInfo("glow"), nullptr);
    EXPECT_TRUE(mng_->GetInfo("glow")->paramEnable[0]);
    EXPECT_EQ(mng_->GetInfo("glow")->paramDefault[0], 0.5f);
    EXPECT_EQ(listed(), (std::vector<QString>{"Glow", "Wave"}));
    EXPECT_EQ(mng_->GetShaderIdFromName("Glow"), "glow");
    EXPECT_EQ(mng_->GetShaderIdFromName("Nothing"), "");
}

TEST_F(ShaderMng, SystemFoldersGiveUnlistedSystemIdsWithoutWarnings)
{
    shader(installed_, "x", "x", "X");
    // The same id and name once more in a sub-folder, which in an ordinary folder would be warned
    // about.
    shader(installed_ + "/again", "x", "x", "X");
    // The second argument marks a system folder: "system::" goes in front of both id and name, and
    // the bare id finds nothing.
    mng_->AddSeekPath(installed_, true, true);
    kvtest::LogLines log;
    mng_->LoadFromSeekPath();
    EXPECT_EQ(warnings(log), 0);
    EXPECT_NE(mng_->GetProgramObject("system::x"), nullptr);
    EXPECT_EQ(mng_->GetProgramObject("x"), nullptr);
    EXPECT_EQ(mng_->GetShaderName("system::x"), "system::X");
    EXPECT_TRUE(listed().empty());
    // The default definition is reached only by its own calls.
    EXPECT_EQ(mng_->GetProgramObject("system::default"), nullptr);
    EXPECT_NE(mng_->GetDefaultProgramObject(), nullptr);
}

TEST_F(ShaderMng, AShaderWithoutItsFragmentFileIsDroppedButItsNameStillAnswers)
{
    // The information file itself is complete and can be read; what fails is building the program
    // from it.
    shader(user_, "half", "half", "Half", false);
    shader(user_, "whole", "whole", "Whole");
    mng_->AddSeekPath(user_, false, false);
    mng_->LoadFromSeekPath();
    EXPECT_EQ(mng_->GetProgramObject("half"), nullptr);
    EXPECT_EQ(mng_->GetInfo("half"), nullptr);
    // The lookup from name to id still answers although program, record and list entry are gone,
    // so an id found this way may have no program.
    EXPECT_EQ(mng_->GetShaderIdFromName("Half"), "half");
    EXPECT_EQ(listed(), std::vector<QString>{"Whole"});
}

TEST_F(ShaderMng, NamesAreListedInTheOrderOfTheirIds)
{
    // Ids and names run in opposite order: sorted by id the list is "2", "1", while sorting by
    // name or file name would put "1" first. The third lies in a sub-folder, which this
    // non-recursive search leaves out.
    shader(user_, "one", "b", "1");
    shader(user_, "two", "a", "2");
    shader(user_ + "/sub", "three", "c", "3");
    mng_->AddSeekPath(user_, false, false);
    mng_->LoadFromSeekPath();
    EXPECT_EQ(listed(), (std::vector<QString>{"2", "1"}));
}

TEST_F(ShaderMng, AReloadRebuildsOnceAtTheNextUpdate)
{
    shader(user_, "wave", "wave", "Wave");
    mng_->AddSeekPath(user_, false, true);
    mng_->LoadFromSeekPath();
    KVOpenGLProgramObject* first = mng_->GetProgramObject("wave");
    ASSERT_NE(first, nullptr);

    // A second load without a reload finds the id registered and builds it again.
    {
        // The folder is still on the list, so the same file now meets the id it registered itself:
        // one warning, and the program is there afterwards.
        kvtest::LogLines log;
        mng_->LoadFromSeekPath();
        EXPECT_EQ(warnings(log), 1);
        EXPECT_NE(mng_->GetProgramObject("wave"), nullptr);
    }

    // Takes care of a rebuild that may still be pending, so that the flag checked below can only
    // come from the Reload calls.
    mng_->Update();
    EXPECT_FALSE(mng_->IsNeedUpdate());
    shader(user_, "glow", "glow", "Glow");
    // Two requests merge into one rebuild: the first Update does the work and the second finds
    // nothing to do, which leaves a single line for the one folder.
    mng_->Reload();
    mng_->Reload();
    EXPECT_TRUE(mng_->IsNeedUpdate());
    {
        kvtest::LogLines log;
        mng_->Update();
        mng_->Update();
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& l) {
                                    return l.rfind("1:Load Shader Path", 0) == 0;
                                }),
                  1);
        // Unlike the repeated direct load above, a reload does not meet its own earlier ids.
        EXPECT_EQ(warnings(log), 0);
    }
    EXPECT_FALSE(mng_->IsNeedUpdate());
    EXPECT_EQ(listed(), (std::vector<QString>{"Glow", "Wave"}));
}

TEST(ShaderFolders, InstalledBesideBinAndUserUnderPlugins)
{
    // A global shared with other tests; it is put back as soon as the one call that depends on it
    // has been checked. EXPECT does not leave the function, so the restoring line is reached even
    // on a mismatch.
    const QString before = ApplicationPath;
    ApplicationPath = "/opt/kv/bin/Kelvora7";
    EXPECT_EQ(KvShaderInstalledFolder(), "/opt/kv/share/kelvora7/shader");
    ApplicationPath = before;
    EXPECT_EQ(KvShaderUserFolder().toStdString(),
              KvGetUserBaseDirectory() + "/plugins/shaders");
}
