#include "edit/undo/editundotest.h"

#include "gui/commands/commandlog.h"

#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cellmap.h"
#include "model/part/part.h"
#include "model/undo/undohooks.h"
#include "model/undo/undoobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CommandLog : public ::testing::Test {
protected:
    void SetUp() override { log->setLength(0); }
    void TearDown() override { log->setLength(0); }
    KvCommandLog* log = KvCommandLog::instance();
};

TEST_F(CommandLog, ItKeepsTheLastFiftyOfSixtyPushes)
{
    EXPECT_EQ(log->maximum(), 50);
    EXPECT_EQ(KvCommandLog::instance(7), log) << "later calls ignore the length";
    EXPECT_EQ(log->maximum(), 50);
    for (int i = 1; i <= 60; ++i)
        log->push("c" + std::to_string(i));
    std::string expected;
    for (int i = 11; i <= 60; ++i)
        expected += "command 'c" + std::to_string(i) + "'\n";
    EXPECT_EQ(log->print(), expected);
    EXPECT_EQ(log->entries().size(), 50u);
}

TEST_F(CommandLog, AfterFiftyOnePushesTheFirstIsGone)
{
    for (int i = 1; i <= 51; ++i)
        log->push("c" + std::to_string(i));
    EXPECT_EQ(log->print().rfind("command 'c2'\n", 0), 0u);
}

TEST_F(CommandLog, AnEmptyLogPrintsNothingAndSetLengthLeavesBlankEntries)
{
    EXPECT_EQ(log->print(), "");
    log->push("Save");
    log->setLength(3);
    EXPECT_EQ(log->print(), "command ''\ncommand ''\ncommand ''\n");
    EXPECT_EQ(log->maximum(), 50);
}

TEST_F(CommandLog, ArgumentsPrintWithTypeAddressAndValue)
{
    const char* text = "path.kvpj";
    KvCommandElement& e = log->push("Save");
    e.addArg(text);
    int number = 42;
    e.addArg(&number);
    KvCommandArg bare;
    bare.type = "x";
    bare.value = "v";
    e.arguments.push_back(bare);
    char adr[32];
    std::snprintf(adr, sizeof adr, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(text)));
    EXPECT_EQ(log->print(), "command 'Save' : type:c adr:" + std::string(adr) +
                                " value:path.kvpj, type:i value:42, type:x value:v\n");
    EXPECT_EQ(e.arguments[1].number, 42u);
}

TEST_F(CommandLog, ALongTextIsCutAfter1023Bytes)
{
    const std::string text(2000, 'a');
    KvCommandArg arg;
    arg.setValue(text.c_str());
    EXPECT_EQ(arg.value, std::string(1023, 'a'));
    arg.setValue(static_cast<const char*>(nullptr));
    EXPECT_EQ(arg.value, "null");
    EXPECT_EQ(arg.address, 0);
    arg.setValue(text);
    EXPECT_EQ(arg.value.size(), 2000u) << "a std::string is copied whole";
}

TEST_F(CommandLog, NumbersKeepTheirBitsAndText)
{
    KvCommandArg arg;
    arg.setValue(1.5f);
    EXPECT_EQ(arg.value, "1.500000");
    uint32_t bits;
    const float f = 1.5f;
    std::memcpy(&bits, &f, sizeof bits);
    EXPECT_EQ(arg.number, bits);
    EXPECT_EQ(arg.address, -1);
    arg.setValue(-7);
    EXPECT_EQ(arg.value, "-7");
    EXPECT_EQ(arg.number, static_cast<uint32_t>(-7));
    arg.setValue(KvAttributeKind::POSX);
    EXPECT_EQ(arg.value, "POSX");
    EXPECT_EQ(arg.number, static_cast<uint32_t>(KvAttributeKind::POSX));
}

TEST_F(CommandLog, ObjectsAreDescribedByKind)
{
    KvPart part;
    part.setName("arm");
    part.type = KvPartType::armature;
    KvCommandArg arg;
    arg.setValue(static_cast<const KvObject*>(&part));
    EXPECT_EQ(arg.value, "armature arm");
    arg.setValue(&part);
    EXPECT_EQ(arg.value, "part:arm");

    KvCellMap map;
    map.setName("sheet");
    arg.setValue(static_cast<const KvObject*>(&map));
    EXPECT_EQ(arg.value, "sheet") << "no stored path: the name";
    arg.setValue(static_cast<const KvObject*>(nullptr));
    EXPECT_EQ(arg.value, "null");

    arg.value = "kept";
    arg.setValue(static_cast<const KvPart*>(nullptr));
    EXPECT_EQ(arg.value, "kept");
    arg.setValue(static_cast<const KvKeyframe*>(nullptr));
    EXPECT_EQ(arg.value, "kept");
    arg.setValue(static_cast<const KvPartAnime*>(nullptr));
    EXPECT_EQ(arg.value, "kept");

    KvKeyframe key;
    key.time = 12;
    arg.setValue(&key);
    EXPECT_EQ(arg.value, "time:12valueType: ");
    EXPECT_EQ(arg.address, static_cast<int64_t>(reinterpret_cast<uintptr_t>(&key)));

    KvPartAnime partAnime;
    arg.setValue(&partAnime);
    EXPECT_EQ(arg.value, "part:(null)numOfAttrs: 0");
}

TEST_F(CommandLog, AnUndoObjectsLineIsTypedUo)
{
    KvDebugUndoLogger logger;
    logger.add("fps", 30);
    KvCommandElement& e = log->push("SetFps::onPerform()");
    e.addArg(static_cast<const KvDebugUndoLogger*>(&logger));
    ASSERT_EQ(e.arguments.size(), 1u);
    EXPECT_EQ(e.arguments[0].type, "uo");
    EXPECT_EQ(e.arguments[0].text(), " fps:30");
    EXPECT_EQ(e.arguments[0].address, -1);
    // The entry keeps the values as they were logged, written out when it is read.
    logger.add("later", 1);
    EXPECT_EQ(e.arguments[0].text(), " fps:30");
    EXPECT_EQ(log->print(), "command 'SetFps::onPerform()' : type:uo value: fps:30\n");
}

TEST_F(CommandLog, TheEditorFillsTheUndoLayersCommandLogSlot)
{
    KvDebugUndoLogger logger;
    logger.add("fps", 30);
    KvUndoHooks::pushCommandLog("SetFps::onPerform()", logger);
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries().back().name, "SetFps::onPerform()");
    EXPECT_EQ(log->print(), "command 'SetFps::onPerform()' : type:uo value: fps:30\n");
}

TEST_F(CommandLog, AnUndoLineTakingTheOldestEntrysPlaceKeepsNothingOfIt)
{
    // Entries with none, one and two arguments, with addresses, numbers and texts, each
    // replaced by an undo line once the log is full.
    const char* path = "path.kvpj";
    const int fps = 24;
    for (int i = 0; i < 50; ++i) {
        KvCommandElement& e = log->push("Old" + std::to_string(i));
        if (i % 3 >= 1)
            e.addArg(path);
        if (i % 3 == 2)
            e.addArg(&fps);
    }
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        KvDebugUndoLogger logger;
        logger.add("fps", i);
        if (i % 2)
            logger.add("name", std::string(40, 'x'));
        KvUndoHooks::pushCommandLog("SetFps::onPerform()", logger);
        expected += "command 'SetFps::onPerform()' : type:uo value: fps:" + std::to_string(i) +
                    (i % 2 ? " name:" + std::string(40, 'x') : "") + "\n";
    }
    EXPECT_EQ(log->print(), expected);
    for (const KvCommandElement& e : log->entries()) {
        ASSERT_EQ(e.arguments.size(), 1u);
        EXPECT_EQ(e.arguments[0].value, "");
        EXPECT_EQ(e.arguments[0].number, 0u);
    }
}

TEST_F(CommandLog, ACommandTakingAnUndoLinesPlaceKeepsNothingOfIt)
{
    for (int i = 0; i < 50; ++i) {
        KvDebugUndoLogger logger;
        logger.add("fps", i);
        KvUndoHooks::pushCommandLog("SetFps::onPerform()", logger);
    }
    const int fps = 24;
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        KvCommandElement& e = log->push("New" + std::to_string(i));
        if (i % 2)
            e.addArg(&fps);
        expected += "command 'New" + std::to_string(i) + "'" +
                    (i % 2 ? " : type:i value:24" : "") + "\n";
    }
    EXPECT_EQ(log->print(), expected);
    EXPECT_TRUE(log->entries().front().arguments.empty());
    ASSERT_EQ(log->entries().back().arguments.size(), 1u);
    EXPECT_EQ(log->entries().back().arguments[0].type, "i");
}

TEST_F(CommandLog, APushAfterMoreBlankEntriesThanTheMaximumLeavesTheMaximum)
{
    struct Case {
        int length;
        size_t blanks;
    };
    for (const Case c : {Case{8, 8}, Case{49, 49}, Case{50, 49}, Case{60, 49}}) {
        log->setLength(c.length);
        EXPECT_EQ(log->entries().size(), static_cast<size_t>(c.length));
        KvDebugUndoLogger logger;
        logger.add("n", c.length);
        KvUndoHooks::pushCommandLog("Step", logger);
        std::string expected;
        for (size_t i = 0; i < c.blanks; ++i)
            expected += "command ''\n";
        expected += "command 'Step' : type:uo value: n:" + std::to_string(c.length) + "\n";
        EXPECT_EQ(log->print(), expected) << c.length;
        EXPECT_EQ(log->entries().size(), c.blanks + 1) << c.length;
        EXPECT_EQ(log->entries().back().name, "Step") << c.length;
    }
}

TEST_F(CommandLog, AfterMoreBlankEntriesThanTheMaximumItStillKeepsTheLastFifty)
{
    // Commands and undo lines in turn, over more blanks than the maximum, as many, and fewer.
    for (const int length : {60, 50, 3}) {
        log->setLength(length);
        std::vector<std::string> lines;
        for (int i = 0; i < 75; ++i) {
            if (i % 2) {
                log->push("c" + std::to_string(i));
                lines.push_back("command 'c" + std::to_string(i) + "'\n");
                continue;
            }
            KvDebugUndoLogger logger;
            logger.add("n", i);
            log->pushUndoLine("Step", logger);
            lines.push_back("command 'Step' : type:uo value: n:" + std::to_string(i) + "\n");
        }
        std::string expected;
        for (size_t i = 25; i < lines.size(); ++i)
            expected += lines[i];
        EXPECT_EQ(log->print(), expected) << length;
        EXPECT_EQ(log->entries().size(), 50u) << length;
        EXPECT_EQ(log->entries().front().name, "c25") << length;
    }
}

TEST_F(CommandLog, AnUndoObjectWithDebugLoggingRecordsItsPerformAndDeperform)
{
    edittest::EditScope edit;
    const bool before = KvUndoObject::s_enabledDebugLogger_;
    KvUndoObject::s_enabledDebugLogger_ = true;
    KvAnimePack pack;
    {
        edittest::SetFps undo(&pack, 30);
        undo.perform();
        undo.deperform();
    }
    KvUndoObject::s_enabledDebugLogger_ = before;
    ASSERT_EQ(log->entries().size(), 2u);
    EXPECT_EQ(log->entries()[0].name, "edittest::SetFps::onPerform()");
    EXPECT_EQ(log->entries()[1].name, "edittest::SetFps::onDeperform()");
    ASSERT_EQ(log->entries()[1].arguments.size(), 1u);
    EXPECT_EQ(log->entries()[1].arguments[0].type, "uo");
}

} // namespace
