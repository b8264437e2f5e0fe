// The option file: its form, first start, broken and foreign files, missing elements, the
// clean-ups after reading and the upgrades of older files.

#include "model/options/option.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace {
using opttest::slurp;
using opttest::spit;

// Takes the place of the real message box: it stores the text and answers OK at once, so a load
// that reports an error does not wait for a user. The tests count and search the stored texts.
class RecordingBox : public KvMessageBoxHook {
public:
    int Open(KvMsgDlgType, const std::string&, const std::string& text, unsigned int,
             KvMsgDlgBtn, const std::vector<std::string>*, KvMsgDlgHandler*, QWidget*) override
    {
        texts.push_back(text);
        return KvQueryResult_Ok;
    }
    std::vector<std::string> texts;
};

// The children of the root in the order they are written. Several tests compare the whole list, so
// an element added to or moved in the file format has to be changed here at the same position.
const std::vector<std::string> kRootChildren = {
    "name", "exportPath", "language", "fmxSettings", "lastImportDirectory",
    "lastProjectDirectory", "lastBootDate", "lastUpdateCheckDate", "lastRSSBuildDate",
    "undoBufferMax", "includeDependenciesAtExport", "addPosDiffAtTopToAllKeysWhenPartMoved",
    "xmlParser", "logCommand", "sendUsageStatistics", "adjustXYPosAfterCellPivotChange",
    "adjustXYPosEvenIfPartsAreLocked", "enableNewImageLoader", "openedEffectEditor",
    "dontQueryGoNotUndoableCommand", "dontQueryDeleteFile", "cellMapAutoLoad",
    "effectPlaySpeedAcceptsNegative", "newProjectCreateFolder", "ToolBarSmallIcon",
    "backupSettings", "swsExportDialog", "swsAnimeSelector", "cellListViewSettings",
    "tmplateContainerViewSettings", "cellMapViewSettings", "cellEditViewSettings",
    "attributeViewSettings", "layoutViewSettings", "frameControlViewSettings",
    "previewSettings", "projectSettings", "animeSettings", "texPackSettings",
    "renderingSettings", "effectEditorSettings", "curveParameterSettings",
    "deprecatedFeatureConverterSettings", "oldVersionExporterSettings",
    "projectOptimizerOption", "manualWeightOption", "importPsdOption", "keepPivotPosition",
    "keepPivotView", "recentProjects", "strValues", "intValues", "floatValues", "boolValues",
    "findAttributes", "uiLayoutSettings",
};

// Gives each test an empty folder, no option store and a recording message box. The store is a
// global, gOption, so it has to be removed before and after each test or settings would leak from
// one into the next.
class OptionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts have to be loaded before anything is reported, because tests look for the
        // English wording in messages.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        KvSetMessageBoxHook(&box);
        // Also runs after the previous TearDown() has deleted the store, which relies on gOption
        // being null once its object is gone.
        delete gOption;
        dir = kvtest::makeTempDir("opt");
        path = dir + "/KvOption.kvop";
    }
    void TearDown() override
    {
        delete gOption;
        // The box is a member of the fixture and is destroyed with it, so the hook must not keep
        // pointing at it.
        KvSetMessageBoxHook(nullptr);
    }

    // A fresh store, loaded from the file at path.
    KvOption& load()
    {
        delete gOption;
        return *KvOption::createFromFile(path, KvFileObject::s_defaultFileIoOption);
    }
    // The file of a default store, changed by edit and written to path.
    void writeFile(const std::function<void(pugi::xml_node root)>& edit,
                   const std::function<void(KvOption&)>& change = {})
    {
        // The change is made on a store and the edit on the saved XML. The first suits values the
        // store can hold, the second what it would not write itself, such as missing elements,
        // other versions or wrong text.
        KvOption source;
        if (change)
            change(source);
        ASSERT_TRUE(source.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.c_str()));
        edit(doc.document_element());
        ASSERT_TRUE(doc.save_file(path.c_str(), "\t"));
    }
    // Lists whatever lies beside the option file, which is where a load puts the copies of files
    // it could not use.
    std::vector<std::string> keptFiles() const
    {
        std::vector<std::string> out;
        for (const QString& f : QDir(QString::fromStdString(dir)).entryList(QDir::Files))
            if (f != "KvOption.kvop")
                out.push_back(f.toStdString());
        return out;
    }
    // The caller supplies the document because the returned node is only a handle into it and
    // would dangle if the document were local.
    pugi::xml_node fileRoot(pugi::xml_document& doc) const
    {
        EXPECT_TRUE(doc.load_file(path.c_str()));
        return doc.document_element();
    }

    RecordingBox box;
    std::string dir;
    std::string path;
};

void setVersion(pugi::xml_node root, const char* version)
{
    root.attribute("version").set_value(version);
}

TEST_F(OptionFile, FirstStartWritesEveryChildInOrder)
{
    const std::string data = QStandardPaths::writableLocation(
                                 QStandardPaths::GenericDataLocation).toStdString();
    EXPECT_EQ(KvOption::defaultFilePath(), data + "/Kelvora7/KvOption.kvop");

    // The folder does not exist yet, so the first save has to create it as well as the file.
    path = dir + "/new folder/KvOption.kvop";
    KvOption& o = load();
    EXPECT_TRUE(o.missing);
    EXPECT_TRUE(box.texts.empty());
    ASSERT_TRUE(KvFile::exists(path));

    pugi::xml_document doc;
    const pugi::xml_node root = fileRoot(doc);
    EXPECT_STREQ(root.name(), "KelvoraOption");
    EXPECT_STREQ(root.attribute("version").value(), "2.04.00");
    EXPECT_STREQ(root.attribute("editorVersion").value(), KvGetFileVersionString(false).c_str());
    EXPECT_EQ(std::distance(root.attributes_begin(), root.attributes_end()), 2);
    EXPECT_EQ(opttest::names(opttest::children(root)), kRootChildren);
    EXPECT_STREQ(root.child_value("language"), "en");

    // Table entries are all called item and differ only in their key attribute, hence the search
    // by attribute and not by element name.
    const pugi::xml_node font = root.child("intValues").find_child_by_attribute(
        "item", "key", "cellList.cellTagFontSize");
    EXPECT_STREQ(font.child_value(), "11");
    EXPECT_STREQ(root.child("strValues")
                     .find_child_by_attribute("item", "key", "env.other.guiDrawType")
                     .child_value(),
                 "GDIP");
    // Four layout slots are written even though none has been set.
    EXPECT_EQ(std::distance(root.child("uiLayoutSettings").begin(),
                            root.child("uiLayoutSettings").end()),
              4);
    // Looks at the raw text, because the parsed document would not show the line break and the
    // tab.
    EXPECT_NE(slurp(path).find("\n\t<language>en</language>"), std::string::npos);
}

TEST_F(OptionFile, WhatWasWrittenReadsBackToTheSameFile)
{
    {
        KvOption o;
        o.setName("KvOption");
        o.language = KvLanguage::ja;
        o.lastBootDate = "2026-12-18";
        o.undoBufferMax = 42;
        o.swsAnimeSelector.size = {5, 6, 700, 800};
        o.layoutViewSettings.floatingTool["zoom"] = {false, 0.04f, 0.25f};
        o.layoutViewSettings.drawPrio = {{true, 2, 3}};
        // 1 << 33 is 8589934592, more than 32 bits can hold, so a signature cut to an int on the
        // way would be noticed.
        o.previewSettings.accepts = {{"/p/a.js", int64_t(1) << 33, "ab12"}};
        o.manualWeightOption.brushParams = {{0, "soft", 20, 0.25f}};
        o.findAttributes = {KvAttributeKind::HIDE, KvAttributeKind::POSX};
        o.recentProjects = {"/a/one.kvpj", "/b/two.kvpj"};
        o.getValues<float>()["zoom.step"] = 0.125f;
        o.setValue("custom", "text");
        KvUiLayoutSettings slot;
        slot.name = "mine";
        slot.swsMainForm.isDataSaved = true;
        // Set to 3 so that the 100 found after loading is recognisable as the default.
        slot.swsManualWeight.zoom = 3;
        o.setUiLayoutSettings(2, slot);
        ASSERT_TRUE(o.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    }
    const std::string first = slurp(path);
    KvOption& o = load();
    EXPECT_FALSE(o.missing);
    EXPECT_EQ(o.language, KvLanguage::ja);
    EXPECT_EQ(o.undoBufferMax, 42);
    EXPECT_EQ(o.swsAnimeSelector.size, KvTRect<int>(5, 6, 700, 800));
    EXPECT_EQ(o.previewSettings.accepts[0].sig, int64_t(1) << 33);
    EXPECT_EQ(o.previewSettings.accepts[0].libSha256, "ab12");
    EXPECT_EQ(o.findAttributes,
              (std::vector<KvAttributeKind>{KvAttributeKind::HIDE, KvAttributeKind::POSX}));
    EXPECT_EQ(o.floatValue("zoom.step"), 0.125f);
    EXPECT_EQ(o.uiLayoutSettings(2).name, "mine");
    EXPECT_TRUE(o.uiLayoutSettings(2).swsMainForm.isDataSaved);
    // Not part of the file.
    EXPECT_EQ(o.uiLayoutSettings(2).swsManualWeight.zoom, 100);

    // Saving the loaded store again and comparing the whole text covers the fields that have no
    // check of their own.
    const std::string second = dir + "/again.kvop";
    ASSERT_TRUE(o.saveToFile(second, KvFileObject::s_defaultFileIoOption, true));
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not both files in
    // full.
    EXPECT_TRUE(slurp(second) == first) << "the second write differs from the first";
    EXPECT_EQ(slurp(path), first) << "a file read whole is not written back";
}

TEST_F(OptionFile, ForeignRootIsReportedKeptAndReplaced)
{
    // Well-formed XML with a known element under a foreign root. The 7 must not be taken over, so
    // the store has to stay at its default of 100.
    const std::string project = "<?xml version=\"1.0\"?>\n<KelvoraProject version=\"2.04.00\">"
                                "<undoBufferMax>7</undoBufferMax></KelvoraProject>\n";
    spit(path, project);
    KvOption& o = load();
    EXPECT_EQ(o.undoBufferMax, 100);
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_NE(box.texts[0].find("Unknown file format."), std::string::npos);
    EXPECT_NE(box.texts[0].find(KvPath::convertSeparatorToNative(path)), std::string::npos);

    pugi::xml_document doc;
    EXPECT_STREQ(fileRoot(doc).name(), "KelvoraOption");
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("KvOption_", 0), 0u);
    EXPECT_EQ(KvPath::getExtension(kept[0]), "kvop");
    // The copy set aside must match the original byte for byte, since the file at path has already
    // been replaced by a new option file.
    EXPECT_EQ(slurp(dir + "/" + kept[0]), project);
}

TEST_F(OptionFile, UnreadableFileIsToldOnceKeptAndReplaced)
{
    // Cut off inside a closing tag. The ja before the break would show up in the language if a
    // half-read document were used.
    spit(path, "<KelvoraOption version=\"2.04.00\"><language>ja</lang");
    KvOption& o = load();
    EXPECT_EQ(o.language, KvOption().language);
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_NE(box.texts[0].find("corrupted"), std::string::npos);
    EXPECT_EQ(keptFiles().size(), 1u);
    pugi::xml_document doc;
    EXPECT_EQ(opttest::names(opttest::children(fileRoot(doc))), kRootChildren);

    // A second failure in the same second keeps a second file.
    spit(path, "not xml");
    load();
    // Both copies have to survive, so the second one needs a name of its own even when the time
    // alone would give the same.
    EXPECT_EQ(keptFiles().size(), 2u);
    EXPECT_EQ(box.texts.size(), 2u);
}

TEST_F(OptionFile, AMissingWindowGetsItsSizeAndIsWrittenBack)
{
    writeFile([](pugi::xml_node root) { root.remove_child("swsAnimeSelector"); });
    KvOption& o = load();
    // Each window has its own default size: this one falls back to 520 x 480, while the untouched
    // export dialog stays at 1024 x 768.
    EXPECT_EQ(o.swsAnimeSelector.size, KvTRect<int>(0, 28, 520, 480));
    EXPECT_EQ(o.swsExportDialog.size, KvTRect<int>(0, 28, 1024, 768));
    // A missing element is no broken file: nothing is set aside and no message appears, the gap is
    // simply filled and saved.
    EXPECT_TRUE(keptFiles().empty());
    EXPECT_TRUE(box.texts.empty());
    pugi::xml_document doc;
    EXPECT_STREQ(fileRoot(doc).child("swsAnimeSelector").child_value("size"), "0 28 520 480");
}

TEST_F(OptionFile, EachMissingGroupFailsTheLoadAndReturnsWithItsDefaults)
{
    for (const std::string& name : kRootChildren) {
        // Leaving out exportPath or xmlParser does not fail the load, as the end of the test
        // shows, so the loop passes over such elements.
        if (name == "name" || name == "exportPath" || name == "xmlParser")
            continue;
        SCOPED_TRACE(name);
        writeFile([&](pugi::xml_node root) { root.remove_child(name.c_str()); },
                  [](KvOption& o) { o.undoBufferMax = 5; });
        if (name == "strValues" || name == "intValues" || name == "floatValues" ||
            name == "boolValues") {
            // An absent table counts as read; the keys keep their defaults.
            KvOption& o = load();
            EXPECT_TRUE(o.loaded);
            continue;
        }
        KvOption& o = load();
        EXPECT_FALSE(o.loaded);
        // The file holds 5 where the default is 100, so finding 5 shows that the other elements
        // were still read although the load counts as failed. The check makes no sense when
        // undoBufferMax itself was removed.
        if (name != "undoBufferMax") {
            EXPECT_EQ(o.undoBufferMax, 5);
        }
        pugi::xml_document doc;
        // The failed load has already saved the store, so the removed element is back at its usual
        // place.
        EXPECT_EQ(opttest::names(opttest::children(fileRoot(doc))), kRootChildren);
    }
    // Without its base part the file still reads whole.
    writeFile([](pugi::xml_node root) {
        root.remove_child("exportPath");
        root.remove_child("xmlParser");
    });
    EXPECT_TRUE(load().loaded);
}

TEST_F(OptionFile, UpgradesFollowTheFileVersion)
{
    // Each flag tells whether the upgrade of that name is expected for a file of this version.
    struct Case {
        const char* version;
        bool vertexFloat, maskBoneMesh, effect, curveHidden;
    };
    // The rows sit around the limits: 2.00.00 still switches vertexAnimeFloat on and 2.00.01 does
    // not; 1.02.01 still hides the curve editor and 1.02.02 does not. An empty version counts as
    // older than all of them, and 9.00.00 gets no upgrade.
    const Case cases[] = {
        {"2.04.00", false, false, false, false}, {"2.00.01", false, false, false, false},
        {"2.00.00", true, false, false, false},  {"1.02.02", true, true, false, false},
        {"1.02.01", true, true, false, true},    {"1.01.09", true, true, true, true},
        {"1.00.00", true, true, true, true},     {"", true, true, true, true},
        {"9.00.00", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        writeFile([&](pugi::xml_node root) { setVersion(root, c.version); },
                  [](KvOption& o) {
                      // The lists start with a single entry, so that whatever an upgrade adds can
                      // be seen.
                      o.projectSettings.availableFeatures = {"text"};
                      o.projectSettings.availableAttributes = {KvAttributeKind::POSX};
                      KvUiLayoutSettings slot;
                      slot.swsCurveEditor.isVisible = true;
                      o.setUiLayoutSettings(0, slot);
                  });
        KvOption& o = load();
        const KvProjectSettings& ps = o.projectSettings;
        EXPECT_EQ(ps.vertexAnimeFloat, c.vertexFloat);
        // Upgrades add to the set and keep what the user had. A 1.02.02 file ends with text, mask,
        // bone and mesh; a 1.01.09 file gets effect as well.
        std::set<std::string> features = {"text"};
        if (c.maskBoneMesh)
            features.insert({"mask", "bone", "mesh"});
        if (c.effect)
            features.insert("effect");
        EXPECT_EQ(ps.availableFeatures, features);
        EXPECT_EQ(ps.availableAttributes.size(), c.maskBoneMesh ? 38u : 1u);
        EXPECT_EQ(o.uiLayoutSettings(0).RightPanelSplitter, c.maskBoneMesh ? 180 : 0);
        EXPECT_EQ(o.uiLayoutSettings(0).swsLayoutInfo.size.h, c.maskBoneMesh ? 190 : 768);
        EXPECT_EQ(o.uiLayoutSettings(0).swsCurveEditor.isVisible, !c.curveHidden);
        // The layout upgrade stays off slot 1: its height is 768 even for 1.00.00, where slot 0
        // gets 190.
        EXPECT_TRUE(o.uiLayoutSettings(1).swsLayoutInfo.size.h == 768);
    }
}

TEST_F(OptionFile, ReadingCleansUpParserRecentProjectsAndCompatibility)
{
    writeFile(
        [](pugi::xml_node root) {
            root.child("xmlParser").text().set("other");
            pugi::xml_node recent = root.child("recentProjects");
            // The first and third path become equal once backslashes are turned into slashes, and
            // /b.kvpj appears twice. Five entries shrink to three, each at the place where it
            // first appeared.
            for (const char* p : {"C:\\work\\a.kvpj", "/b.kvpj", "C:/work/a.kvpj", "/b.kvpj",
                                  "/c.kvpj"})
                recent.append_child("path").text().set(p);
        },
        [](KvOption& o) {
            // Every switch starts opposite to the state expected after the load: four are on and
            // must go off, two are off and must come on. This way none of the checks can pass just
            // because a value was left alone.
            o.projectSettings.strictVer4 = true;
            o.projectSettings.availableFeatures = {"mask"};
            o.projectSettings.dontUseMatrixForTransform = true;
            o.projectSettings.rootPartFunctionAsVer4 = true;
            o.projectSettings.interpolateColorBlendAsVer4 = false;
            o.projectSettings.interpolateVertexOffsetAsVer4 = false;
            o.projectSettings.restrictXYAsInteger = true;
        });
    KvOption& o = load();
    EXPECT_EQ(o.xmlParser, "pugixml");
    EXPECT_EQ(o.recentProjects,
              (std::deque<std::string>{"C:/work/a.kvpj", "/b.kvpj", "/c.kvpj"}));
    const KvProjectSettings& ps = o.projectSettings;
    EXPECT_FALSE(ps.strictVer4);
    EXPECT_EQ(ps.availableFeatures, (std::set<std::string>{"effect", "mask"}));
    EXPECT_FALSE(ps.dontUseMatrixForTransform || ps.rootPartFunctionAsVer4 ||
                 ps.restrictXYAsInteger);
    EXPECT_TRUE(ps.interpolateColorBlendAsVer4 && ps.interpolateVertexOffsetAsVer4);
}

TEST_F(OptionFile, FiftyThousandRecentProjectsAllArriveInOrder)
{
    // A list read from the first child for every entry took minutes at start-up; the test
    // asks only that every entry arrives, in order, with text between the entries ignored.
    constexpr int kPaths = 50000;
    writeFile([](pugi::xml_node root) {
        pugi::xml_node recent = root.child("recentProjects");
        for (int i = 0; i < kPaths; ++i) {
            // The index is part of the path, so a lost or swapped entry shows at the front, at
            // 12345 or at the end.
            recent.append_child("path").text().set(("/p/" + std::to_string(i) + ".kvpj").c_str());
            // Puts 50 pieces of loose text between the entries, at 0, 1000 and so on up to 49000;
            // counted as paths they would make the size 50050.
            if (i % 1000 == 0)
                recent.append_child(pugi::node_pcdata).set_value(" stray ");
        }
    });
    KvOption& o = load();
    ASSERT_EQ(o.recentProjects.size(), size_t(kPaths));
    EXPECT_EQ(o.recentProjects.front(), "/p/0.kvpj");
    EXPECT_EQ(o.recentProjects[12345], "/p/12345.kvpj");
    EXPECT_EQ(o.recentProjects.back(), "/p/49999.kvpj");
}

TEST_F(OptionFile, DrawingTypeFollowsTheDrawingSwitches)
{
    // The software switch matters only while useDX is on, so both rows without it give GDIP.
    const std::tuple<bool, bool, const char*> cases[] = {
        {false, false, "GDIP"}, {false, true, "GDIP"},
        {true, false, "DXHardware"}, {true, true, "DXSoftware"}};
    for (const auto& [dx, software, expected] : cases) {
        SCOPED_TRACE(expected);
        writeFile([](pugi::xml_node) {},
                  [&](KvOption& o) {
                      o.fmxSettings.useDX = dx;
                      o.fmxSettings.useDXSoftware = software;
                      // The drawing type is worked out from the two switches after reading, so
                      // this stored text must not survive the load.
                      o.setValue("env.other.guiDrawType", "DXHardware-from-file");
                  });
        EXPECT_EQ(load().strValue("env.other.guiDrawType"), expected);
    }
}

TEST_F(OptionFile, TablesTakeNewKeysAndSkipBrokenItems)
{
    writeFile([](pugi::xml_node root) {
        pugi::xml_node strs = root.child("strValues");
        pugi::xml_node foo = strs.append_child("item");
        foo.append_attribute("key").set_value("foo");
        foo.text().set("bar");
        strs.append_child("item").text().set("no key");
        pugi::xml_node ints = root.child("intValues");
        ints.find_child_by_attribute("item", "key", "attribute.enterProc").text().set("3");
        // The table is there but one of its keys is not; the key then keeps its default of 11.
        ints.remove_child(ints.find_child_by_attribute("item", "key", "cellList.cellTagFontSize"));
    });
    kvtest::LogLines log;
    KvOption& o = load();
    EXPECT_EQ(o.strValue("foo"), "bar");
    EXPECT_EQ(o.intValue("attribute.enterProc"), 3);
    EXPECT_EQ(o.intValue("cellList.cellTagFontSize"), 11);
    // The broken item fails the load, silently, and the file is written back.
    EXPECT_FALSE(o.loaded);
    EXPECT_EQ(opttest::missingWarnings(log, "key"), 0);
    pugi::xml_document doc;
    const pugi::xml_node strs = fileRoot(doc).child("strValues");
    EXPECT_STREQ(strs.find_child_by_attribute("item", "key", "foo").child_value(), "bar");
    // The item without a key was skipped while reading, so the file saved afterwards no longer has
    // it, while the new key foo is kept.
    for (const pugi::xml_node item : strs.children())
        EXPECT_TRUE(item.attribute("key")) << item.child_value();
}

TEST_F(OptionFile, LanguageCodes)
{
    // The match is exact and case counts: JA is as unknown as de, and both give -1 where ja gives
    // 0.
    const std::pair<const char*, int> cases[] = {
        {"ja", 0}, {"en", 1}, {"zh", 2}, {"de", -1}, {"invalid", -1}, {"JA", -1}};
    for (const auto& [text, expected] : cases) {
        writeFile([&](pugi::xml_node root) { root.child("language").text().set(text); });
        EXPECT_EQ(static_cast<int>(load().language), expected) << text;
    }
    KvOption o;
    // No language has this number. Saving must still succeed and writes a placeholder text in
    // place of a code.
    o.language = static_cast<KvLanguage>(5);
    ASSERT_TRUE(o.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    pugi::xml_document doc;
    EXPECT_STREQ(fileRoot(doc).child_value("language"), "not registered");
    o.language = KvLanguage::invalid;
    ASSERT_TRUE(o.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    // The same document is used again: loading a file into it replaces what it held.
    EXPECT_STREQ(fileRoot(doc).child_value("language"), "invalid");
}

TEST_F(OptionFile, LayoutSlotsAndFoundAttributesReadByPosition)
{
    writeFile([](pugi::xml_node root) {
        pugi::xml_node layouts = root.child("uiLayoutSettings");
        layouts.remove_children();
        for (const char* name : {"zero", "one"})
            layouts.append_child("slot").append_child("name").text().set(name);
        pugi::xml_node found = root.child("findAttributes");
        found.remove_children();
        // Tags are matched with their case, so rotz is dropped and ROTZ and PRIO remain. The load
        // still counts as complete.
        for (const char* tag : {"ROTZ", "rotz", "PRIO"})
            found.append_child("item").text().set(tag);
    },
              [](KvOption& o) { o.findAttributes = {KvAttributeKind::CELL}; });
    delete gOption;
    // load() would delete the store, so this test creates one by hand and reads into it, to see
    // what a file leaves untouched.
    KvOption::getInstance();
    KvUiLayoutSettings third;
    third.name = "three";
    gOption->setUiLayoutSettings(3, third);
    KvOption& o = *KvOption::createFromFile(path, KvFileObject::s_defaultFileIoOption);
    EXPECT_EQ(o.uiLayoutSettings(0).name, "zero");
    EXPECT_EQ(o.uiLayoutSettings(1).name, "one");
    // The file has two slots, which fill 0 and 1 by position; slot 3 lies beyond them and keeps
    // what the store held before.
    EXPECT_EQ(o.uiLayoutSettings(3).name, "three");
    EXPECT_EQ(o.findAttributes,
              (std::vector<KvAttributeKind>{KvAttributeKind::ROTZ, KvAttributeKind::PRIO}));
    EXPECT_TRUE(o.loaded);

    writeFile([](pugi::xml_node root) {
        pugi::xml_node layouts = root.child("uiLayoutSettings");
        layouts.remove_children();
        root.remove_child("findAttributes");
    },
              [](KvOption&) {});
    delete gOption;
    // With the element missing, the list stays as it was in the store. HIDE serves here because a
    // list that had been cleared or reset would differ from it.
    KvOption::getInstance()->findAttributes = {KvAttributeKind::HIDE};
    KvOption& empty = *KvOption::createFromFile(path, KvFileObject::s_defaultFileIoOption);
    EXPECT_FALSE(empty.loaded);
    EXPECT_EQ(empty.findAttributes, std::vector<KvAttributeKind>{KvAttributeKind::HIDE});
}

TEST_F(OptionFile, NewerFileIsReportedAndItsUnknownElementsSurvive)
{
    writeFile([](pugi::xml_node root) {
        // Later than the 2.04.00 that this editor writes, which is what makes the load report the
        // file and hold on to elements it does not know.
        setVersion(root, "3.00.00");
        pugi::xml_node extra = root.append_child("cloudSync");
        extra.append_attribute("mode").set_value("auto");
        extra.append_child("server").text().set("https://example.invalid/");
        // An unknown element inside a known group, next to the one directly below the root: both
        // places have to keep theirs.
        root.child("layoutViewSettings").append_child("rulerUnit").text().set("mm");
    });
    kvtest::LogLines log;
    KvOption& o = load();
    EXPECT_TRUE(o.loaded);
    // A log line starts with its level and a colon, so the search at position 0 checks the level
    // and the text together.
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) {
                               return l.rfind("2:The format version of the file is unknown.", 0) ==
                                      0;
                           }),
              log.lines.end());

    o.undoBufferMax = 64;
    ASSERT_TRUE(o.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    pugi::xml_document doc;
    const pugi::xml_node root = fileRoot(doc);
    // The saved file carries the editor's own version again, although it still contains the
    // foreign elements.
    EXPECT_STREQ(root.attribute("version").value(), "2.04.00");
    EXPECT_STREQ(root.child_value("undoBufferMax"), "64");
    EXPECT_STREQ(root.child("cloudSync").attribute("mode").value(), "auto");
    EXPECT_STREQ(root.child("cloudSync").child_value("server"), "https://example.invalid/");
    EXPECT_STREQ(root.child("layoutViewSettings").child_value("rulerUnit"), "mm");
    // Only unknown elements are carried over. If known ones were too, undoBufferMax would appear
    // twice, with the old value and with 64.
    EXPECT_EQ(std::distance(root.children("undoBufferMax").begin(),
                            root.children("undoBufferMax").end()),
              1);

    // A file of this editor's version keeps no foreign element.
    writeFile([](pugi::xml_node root) { root.append_child("cloudSync"); });
    KvOption& current = load();
    ASSERT_TRUE(current.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    EXPECT_FALSE(fileRoot(doc).child("cloudSync"));
}

TEST_F(OptionFile, NewKeysAreWrittenOnTheNextSave)
{
    KvOption& o = load();
    o.setValue("brand.new", "value");
    // Passing the default path saves to the file the store was loaded from, which is why the new
    // key is then found at path.
    ASSERT_TRUE(o.saveToFile(KvFileObject::s_defaultFilePath,
                             KvFileObject::s_defaultFileIoOption, true));
    pugi::xml_document doc;
    EXPECT_STREQ(fileRoot(doc)
                     .child("strValues")
                     .find_child_by_attribute("item", "key", "brand.new")
                     .child_value(),
                 "value");
}

} // namespace

TEST_F(OptionFile, ANewerFileNestingTooDeeplyIsKeptAsideAndNoLongerCrashesTheStart)
{
    // The version has to be newer, because a file of the current version would drop the unknown
    // elements anyway and the depth would not matter.
    writeFile([](pugi::xml_node root) { setVersion(root, "3.00.00"); });
    std::string text = slurp(path);
    // Ten thousand elements, each inside the one before; code that handles them by calling itself
    // once per level could run out of stack.
    std::string deep = "<deep>";
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    for (int i = 0; i < 10000; ++i)
        deep += "</a>";
    deep += "</deep>";
    // Also inside a record that keeps what it does not read.
    const size_t layout = text.find("</layoutViewSettings>");
    ASSERT_NE(layout, std::string::npos);
    text.insert(layout, deep);
    // Searched after the first insertion, which has moved the end of the text, and from the back
    // to find the root's closing tag.
    const size_t end = text.rfind("</KelvoraOption>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, deep);
    spit(path, text);

    kvtest::LogLines log;
    KvOption& o = load();
    EXPECT_TRUE(o.loaded);
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The copy holds the complete text with the deep elements, because the next save leaves them
    // out of the option file.
    EXPECT_EQ(slurp(dir + "/" + kept[0]), text);
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) {
                               return l.find("nests its settings too deeply") != std::string::npos;
                           }),
              log.lines.end());
    ASSERT_TRUE(o.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
    pugi::xml_document doc;
    EXPECT_FALSE(fileRoot(doc).child("deep"));
    EXPECT_FALSE(fileRoot(doc).child("layoutViewSettings").child("deep"));
    // The next start reads the new file without keeping anything aside again.
    load();
    EXPECT_EQ(keptFiles().size(), 1u);
}

TEST_F(OptionFile, AValueOfTheWrongTypeGivesItsDefaultAndAWarning)
{
    const KvOption defaults;
    // Each row names an element, a text that does not fit its type and one that does. 12abc is
    // refused as a whole and not read as 12, while the spaces around -3 are accepted. The value is
    // fetched as a string so that int, bool and float rows can share one comparison; 2.5e-1 and
    // 0.25f both become 0.250000.
    const struct {
        const char* path; // below the root, '/' between the elements
        const char* bad;
        const char* good;
        std::function<std::string(const KvOption&)> value;
        std::string goodValue;
    } cases[] = {
        {"undoBufferMax", "many", "7", [](const KvOption& o) { return std::to_string(o.undoBufferMax); }, "7"},
        {"undoBufferMax", "12abc", " -3 ", [](const KvOption& o) { return std::to_string(o.undoBufferMax); }, "-3"},
        {"includeDependenciesAtExport", "maybe", "false",
         [](const KvOption& o) { return std::to_string(o.includeDependenciesAtExport); }, "0"},
        {"keepPivotView", "yes", "1", [](const KvOption& o) { return std::to_string(o.keepPivotView); }, "1"},
        {"backupSettings/interval", "soon", "9",
         [](const KvOption& o) { return std::to_string(o.backupSettings.interval); }, "9"},
        {"deprecatedFeatureConverterSettings/lowerLimitRate", "low", "2.5e-1",
         [](const KvOption& o) { return std::to_string(o.deprecatedFeatureConverterSettings.lowerLimitRate); },
         std::to_string(0.25f)},
        {"deprecatedFeatureConverterSettings/lowerLimitRate", "1.2.3", ".5",
         [](const KvOption& o) { return std::to_string(o.deprecatedFeatureConverterSettings.lowerLimitRate); },
         std::to_string(0.5f)},
    };
    // Walks down the slash-separated path. For backupSettings/interval the loop steps into
    // backupSettings and the line after it into interval; a path without a slash skips the loop.
    const auto setText = [](pugi::xml_node root, const std::string& path, const char* text) {
        pugi::xml_node node = root;
        size_t start = 0;
        for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
            node = node.child(path.substr(start, slash - start).c_str());
        node = node.child(path.substr(start).c_str());
        // A failed ASSERT leaves only this lambda, so the calling test carries on with the file
        // unedited.
        ASSERT_TRUE(node) << path;
        node.text().set(text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.bad);
        writeFile([&](pugi::xml_node root) { setText(root, c.path, c.bad); });
        kvtest::LogLines log;
        KvOption& o = load();
        EXPECT_EQ(c.value(o), c.value(defaults));
        // The warning uses the last part of the path. Without a slash rfind() returns npos, and
        // npos + 1 wraps to 0, so the whole path is the name.
        const std::string name = std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
        // Exactly one line must be a warning that names the file, the refused text and the
        // element, so that a user can find the place.
        const auto warned = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.rfind(std::to_string(WRN) + ":", 0) == 0 && l.find(path) != std::string::npos &&
                   l.find("\"" + std::string(c.bad) + "\" for " + name + ",") != std::string::npos;
        });
        EXPECT_EQ(warned, 1);
        EXPECT_TRUE(box.texts.empty());
        // The same element with a fitting text must give its value without a type warning, which
        // shows that the check refuses the text and not the element.
        writeFile([&](pugi::xml_node root) { setText(root, c.path, c.good); });
        kvtest::LogLines quiet;
        EXPECT_EQ(c.value(load()), c.goodValue);
        EXPECT_FALSE(std::any_of(quiet.lines.begin(), quiet.lines.end(),
                                 [](const std::string& l) { return l.find("which is no") != std::string::npos; }));
    }
}
