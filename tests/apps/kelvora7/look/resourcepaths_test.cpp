// Every resource path the editor's sources write resolves in the program: the file is there,
// and a picture decodes. Paths the code completes at run time are listed below with every
// ending they take, and why; so are the few that are not resource paths or stay empty.
#include "support/resourcepaths.h"

#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Completed {
    const char* written;
    std::vector<const char*> endings;
    const char* why;
};

const Completed kCompleted[] = {
    {":/EffectEditorUI/rnd", {"1", "2", "3", "4", "5"}, "the five seed buttons number their pictures"},
    {":/keybind/kkbe-tr-", {"en-us", "ja-jp", "zh-cn"}, "the key-binding editor's translation of each language"},
    {"://", {}, "the separator after a URL's scheme, not a resource"},
    {":/keybind/kkbe-icon-blank", {}, "held by no resource on purpose: a key-binding row in order shows the empty icon"},
};

const Completed* completed(const QString& path)
{
    for (const Completed& c : kCompleted)
        if (path == QLatin1String(c.written))
            return &c;
    return nullptr;
}

// Empty when the path resolves, else what is wrong with it.
std::string problem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return "no resource holds it";
    if (info.isDir())
        return {};
    // A picture decodes; an XML file is not taken for a drawing.
    QImageReader reader(path);
    const bool picture = reader.canRead() && (reader.format() != "svg" || path.endsWith(QLatin1String(".svg")));
    if (picture && reader.read().isNull())
        return "the picture does not decode: " + reader.errorString().toStdString();
    if (info.size() == 0)
        return "it is empty";
    return {};
}

std::string where(const kvtest::ResourcePathUse& use)
{
    std::string s;
    for (const std::string& f : use.files)
        s += (s.empty() ? "" : ", ") + f;
    return s;
}

const kvtest::ResourcePathUses& editorPaths()
{
    static const kvtest::ResourcePathUses uses = kvtest::scanResourcePaths(
        QStringLiteral(KV_SOURCE_DIR),
        {QStringLiteral("src"), QStringLiteral("apps/kelvora7"), QStringLiteral("apps/dnlogsend"),
         QStringLiteral("resources")});
    return uses;
}

} // namespace

TEST(ResourcePaths, TheScanFindsThePathsOfCodeOfStyleSheetsAndOfStylesInLiterals)
{
    const auto& uses = editorPaths();
    // A plain literal, one without the slash, a style sheet's url and a url inside a literal.
    for (const char* known : {":/FCI/TreeBtn1", ":xml/gui_common", ":/Style/Style/combodrop.svg",
                              ":/Style/Style/arrow_right_white.svg"})
        EXPECT_EQ(uses.count(QString::fromLatin1(known)), 1u) << known;
    // A path only a comment names is not written by the code.
    EXPECT_EQ(uses.count(QStringLiteral(":/...")), 0u);
    EXPECT_GT(uses.size(), 150u);
}

TEST(ResourcePaths, EveryPathTheEditorWritesResolvesInTheProgram)
{
    for (const auto& [path, use] : editorPaths()) {
        if (const Completed* c = completed(path)) {
            for (const char* ending : c->endings) {
                const QString full = path + QLatin1String(ending);
                const std::string p = problem(full);
                EXPECT_TRUE(p.empty()) << full.toStdString() << " (" << where(use) << "): " << p;
            }
            continue;
        }
        const std::string p = problem(path);
        EXPECT_TRUE(p.empty()) << path.toStdString() << " (" << where(use) << "): " << p;
    }
}

TEST(ResourcePaths, EveryListedExceptionIsStillWrittenSomewhere)
{
    const auto& uses = editorPaths();
    for (const Completed& c : kCompleted)
        EXPECT_EQ(uses.count(QLatin1String(c.written)), 1u)
            << c.written << " is no longer written; drop it from the list (" << c.why << ")";
}
