/*
 * Writes small information files into temporary folders, reads them with KvShaderInfoFile and
 * checks the ids, names, source paths and parameter records that come out. Most tests append the
 * lines under test to one minimal text that reads successfully, so a difference in the result
 * comes from those lines. Localised names depend on the process-wide language option, which is
 * therefore changed only through a scoped guard. The last test puts a named pipe where a file is
 * expected and checks that reading returns.
 */
#include "playback/shader/shaderinfo.h"

#include "model/options/option.h"
#include "playback/shader/shader.h"
#include "support/fifo.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// Returns the path so that a call can stand inside read(). An existing file of the same name is
// replaced, and the QFile closes on return, so the text is complete on disk before the reader
// opens it.
QString writeFile(const QString& folder, const QString& name, const QByteArray& text)
{
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// Holds just the four lines that read() requires. One source path is relative and one absolute,
// which covers both ways of resolving them, and the final newline lets tests append further lines.
const QByteArray kMinimal = "id: wave\nname: Wave\nvs: wave.vs\nfs: /abs/wave.fs\n";

// Sets the language option for one test.
class Language {
public:
    // The old language is saved in the initialiser, before the body overwrites it.
    explicit Language(KvLanguage language) : before_(KvOption::getInstance()->language)
    {
        KvOption::getInstance()->language = language;
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so the
    // language does not leak into the next test.
    ~Language() { KvOption::getInstance()->language = before_; }

private:
    KvLanguage before_;
};
} // namespace

TEST(ShaderInfoFile, AMinimalFileGivesDisabledDefaultsAndResolvedPaths)
{
    const QString folder = QString::fromStdString(kvtest::makeTempDir("info"));
    KvShaderInfoFile file;
    ASSERT_TRUE(file.read(writeFile(folder, "a.kv-shaderinfo", kMinimal)));
    EXPECT_EQ(file.id, "wave");
    EXPECT_EQ(file.name, "Wave");
    EXPECT_EQ(file.vertexSource, folder + "/wave.vs");
    EXPECT_EQ(file.fragmentSource, "/abs/wave.fs");
    // Without parameter lines a slot is off, with the range -1 to 1 and the default 0.
    for (int i = 0; i < KvShaderInfo::kParams; ++i) {
        EXPECT_FALSE(file.info.paramEnable[i]);
        EXPECT_EQ(file.info.paramMin[i], -1.0f);
        EXPECT_EQ(file.info.paramMax[i], 1.0f);
        EXPECT_EQ(file.info.paramDefault[i], 0.0f);
    }
    EXPECT_FALSE(file.info.mapEnable[0]);
    EXPECT_FALSE(file.info.mapEnable[1]);

    // A byte-order mark and a NUL change nothing; a sub-folder path joins the folder.
    KvShaderInfoFile bom;
    // The NUL is built as a QByteArray of its own because inside the literal it would end the
    // text. It stands directly before p1enable, and that flag must stay off although the lines
    // before it count.
    ASSERT_TRUE(bom.read(writeFile(folder, "b.kv-shaderinfo",
                                   "\xEF\xBB\xBFid: wave\nname: Wave\nvs: sub/w.vs\nfs: w.fs\n" +
                                       QByteArray(1, '\0') + "p1enable: 1\n")));
    EXPECT_EQ(bom.id, "wave");
    EXPECT_EQ(bom.vertexSource, folder + "/sub/w.vs");
    EXPECT_FALSE(bom.info.paramEnable[0]);
}

TEST(ShaderInfoFile, IncompleteOrUnreadableFilesAreSkipped)
{
    const QString folder = QString::fromStdString(kvtest::makeTempDir("info"));
    // The texts leave out id, name, vs and fs in turn.
    for (const char* text : {"name: a\nvs: a\nfs: a\n", "id: a\nvs: a\nfs: a\n",
                             "id: a\nname: a\nfs: a\n", "id: a\nname: a\nvs: a\n"}) {
        // A fresh object for each text, so that a value read earlier cannot fill the gap.
        KvShaderInfoFile file;
        EXPECT_FALSE(file.read(writeFile(folder, "x.kv-shaderinfo", text))) << text;
    }
    KvShaderInfoFile none;
    EXPECT_FALSE(none.read(folder + "/missing.kv-shaderinfo"));
}

TEST(ShaderInfoFile, BoundsAndDefaultsAreRepaired)
{
    const QString folder = QString::fromStdString(kvtest::makeTempDir("info"));
    KvShaderInfoFile file;
    // Parameters count from 1 in the file and from 0 in the arrays. For p1 the maximum 2 is raised
    // to the minimum 5, and the default 9 is then clamped to 5. For p2 the default -3 becomes 0.
    // For p3 "low" is no number, so the minimum stays -1, and 2.5 fits between -1 and 4.
    ASSERT_TRUE(file.read(writeFile(folder, "a.kv-shaderinfo",
                                    kMinimal + "p1min: 5\np1max: 2\np1def: 9\n"
                                               "p2min: 0\np2max: 1\np2def: -3\n"
                                               "p3min: low\np3max: 4\np3def: 2.5\n"
                                               "p0min: 7\np9min: 7\nm3enable: 1\n")));
    EXPECT_EQ(file.info.paramMin[0], 5.0f);
    EXPECT_EQ(file.info.paramMax[0], 5.0f);
    EXPECT_EQ(file.info.paramDefault[0], 5.0f);
    EXPECT_EQ(file.info.paramDefault[1], 0.0f);
    EXPECT_EQ(file.info.paramMin[2], -1.0f);
    EXPECT_EQ(file.info.paramMax[2], 4.0f);
    EXPECT_EQ(file.info.paramDefault[2], 2.5f);
    // The 7 given to p0min and p9min must not land in one of the later slots.
    for (int i = 3; i < KvShaderInfo::kParams; ++i)
        EXPECT_EQ(file.info.paramMin[i], -1.0f) << i;
}

TEST(ShaderInfoFile, FlagsAreFalseOnlyForEmptyZeroAndFalse)
{
    const QString folder = QString::fromStdString(kvtest::makeTempDir("info"));
    // The value is compared as text after trimming and without regard to case: " 0 " is off, while
    // "00" is on, as are "no" and "off".
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"False", false}, {"FALSE", false}, {" 0 ", false}, {"no", true},
                 {"off", true},    {"1", true},      {"true", true}, {"00", true}};
    for (const Case& c : cases) {
        KvShaderInfoFile file;
        // One value goes to parameter 4 and map 2, which are indexes 3 and 1, so both kinds of
        // flag are held to the same rule.
        ASSERT_TRUE(file.read(writeFile(folder, "a.kv-shaderinfo",
                                        kMinimal + "p4enable:" + c.value + "\nm2enable:" +
                                            c.value + "\n")));
        EXPECT_EQ(file.info.paramEnable[3], c.on) << c.value;
        EXPECT_EQ(file.info.mapEnable[1], c.on) << c.value;
    }
}

TEST(ShaderInfoFile, TheCurrentLanguagesNamesWin)
{
    const QString folder = QString::fromStdString(kvtest::makeTempDir("info"));
    // Mixes the cases: the shader and p1 have a plain and a Japanese name, m1 a plain and an
    // English one, and m2 a plain one with an empty Japanese one.
    const QString both = writeFile(folder, "a.kv-shaderinfo",
                                   kMinimal + "name-ja: " + QStringLiteral("波").toUtf8() +
                                       "\np1name: Amp\np1name-ja: " +
                                       QStringLiteral("振幅").toUtf8() +
                                       "\nm1name: Noise\nm1name-en: Grain\nm2name: Dust\n"
                                       "m2name-ja:\n");
    // Without a plain name this file is complete only in Japanese; in English it fails like a file
    // with no name.
    const QString onlyJa = writeFile(folder, "b.kv-shaderinfo",
                                     "id: j\nname-ja: " + QStringLiteral("波").toUtf8() +
                                         "\nvs: a\nfs: b\n");
    {
        // Set before read(), because the name is chosen while the file is being read.
        Language ja(KvLanguage::ja);
        KvShaderInfoFile file;
        ASSERT_TRUE(file.read(both));
        EXPECT_EQ(file.name, QStringLiteral("波"));
        EXPECT_EQ(file.info.paramName[0], "振幅");
        EXPECT_EQ(file.info.mapName[0], "Noise");
        // An empty localised value leaves the plain one.
        EXPECT_EQ(file.info.mapName[1], "Dust");
        KvShaderInfoFile only;
        EXPECT_TRUE(only.read(onlyJa));
    }
    {
        Language en(KvLanguage::en);
        KvShaderInfoFile file;
        ASSERT_TRUE(file.read(both));
        EXPECT_EQ(file.name, "Wave");
        EXPECT_EQ(file.info.paramName[0], "Amp");
        EXPECT_EQ(file.info.mapName[0], "Grain");
        KvShaderInfoFile only;
        EXPECT_FALSE(only.read(onlyJa));
    }
}

TEST(ShaderInfoFile, AFifoInPlaceOfAnInformationOrSourceFileIsNeverWaitedOn)
{
    const std::string dir = kvtest::makeTempDir("infofifo");
    const std::string fifo = dir + "/pipe.kv-shaderinfo";
    kvtest::makeFifo(fifo);
    // Both start with values that the calls must change, so a lambda that did not run could not
    // pass.
    bool read = true;
    QString source = "x";
    // Opening a pipe for reading normally blocks until a writer appears, so both readers run under
    // a time limit.
    EXPECT_TRUE(kvtest::returnsWithin(fifo, [&] {
        KvShaderInfoFile file;
        read = file.read(QString::fromStdString(fifo));
        source = KvShader::loadSource(QString::fromStdString(fifo));
    }));
    EXPECT_FALSE(read);
    EXPECT_EQ(source, "");
}
