/*
 * Checks the undo objects on their own, without a buffer, and the debug lines they write. A
 * KvUndoObject changes state through perform and deperform, while onUndo and onRedo add the saving
 * context around them; KvBatchedUndoObject does the same for a list of children it owns.
 * KvDebugUndoLogger collects named values as they stand when added and turns them into text when
 * the line is read. Several tests give the context and the steps one shared Journal, so that the
 * order between the two can be checked.
 */
#include "foundation/text/strings.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/coloranime.h"
#include "model/object/atom.h"
#include "model/undo/batchedundoobject.h"
#include "model/undo/undohooks.h"
#include "model/undo/undoobject.h"

#include "undotestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using undotest::Journal;
using undotest::Step;
using undotest::UndoScope;

namespace {
// Its address is on the aliveness list, which lets the logger tell a destroyed atom from a living
// one.
struct Registered : KvAtom {
    Registered() { addAlivenessList(this); }
};
// Not on the list, and still logged as a bare address: an atom that was not registered must not be
// reported as deleted.
struct Unregistered : KvAtom {};

// The command log as the editor would fill it.
struct CommandLogScope {
    CommandLogScope()
    {
        KvUndoHooks::setCommandLogHook(
            {[](void* self, const char* name, const KvDebugUndoLogger& logger) {
                 // The hook gets its owner back as a plain pointer, since this lambda captures
                 // nothing. The line is turned into text during the call, so no reference to the
                 // logger is kept.
                 static_cast<CommandLogScope*>(self)->entries.push_back({name, logger.line()});
             },
             this});
    }
    // The hook holds a pointer to this object, so it has to go first.
    ~CommandLogScope() { KvUndoHooks::setCommandLogHook(nullptr); }
    std::vector<std::pair<std::string, std::string>> entries;
};
} // namespace

TEST(UndoObject, WithoutContextFactoryConstructionThrows)
{
    UndoScope scope;
    // The constructor calls the context factory straight away, and calling an empty std::function
    // throws std::bad_function_call.
    KvUndoObject::setContextFactory(nullptr);
    Journal journal;
    EXPECT_THROW(Step("a", &journal), std::bad_function_call);
}

TEST(UndoObject, PerformAndDeperformRunOnceEachWayAndPostUpdates)
{
    struct Posting : Step {
        using Step::Step;
        void onRequestUpdates() override { journal->push_back("updates"); }
        Journal* journal = nullptr;
    };
    Journal ctx;
    UndoScope scope(&ctx);
    Journal journal;
    Posting step("a", &journal);
    // This member is separate from the journal handed to Step, so it needs its own assignment
    // before the first perform.
    step.journal = &journal;
    EXPECT_EQ(ctx, (Journal{"ctx:init"}));
    EXPECT_FALSE(step.isPerformed());

    step.deperform(); // not performed: nothing
    step.perform();
    step.perform(); // already performed: nothing
    EXPECT_TRUE(step.isPerformed());
    step.deperform();
    step.deperform();
    EXPECT_FALSE(step.isPerformed());
    // The calls that match the current state leave no trace, and they post no updates either. Each
    // real change posts its updates after it has run.
    EXPECT_EQ(journal, (Journal{"a+", "updates", "a-", "updates"}));
}

TEST(UndoObject, UndoRevertsBeforeAskingForTheContextAndRedoRestoresFirst)
{
    Journal journal;
    UndoScope scope(&journal);
    Step step("a", &journal);
    step.perform();
    journal.clear();
    // Reverts first and then merely requests the restore. Redo restores at once and before
    // performing, so that the step runs with the selection it was made with.
    step.onUndo();
    step.onRedo();
    EXPECT_EQ(journal, (Journal{"a-", "ctx:requestRestore", "ctx:restore", "a+"}));
}

TEST(UndoObject, OneMadeWithoutContextTakesNoneAndStillUndoesAndRedoes)
{
    struct Part : KvUndoObject {
        explicit Part(Journal* journal) : KvUndoObject(WithoutContext{}), journal(journal) {}
        void onPerform() override { journal->push_back("p+"); }
        void onDeperform() override { journal->push_back("p-"); }
        Journal* journal;
    };
    Journal journal;
    UndoScope scope(&journal);
    Part part(&journal);
    // Asking does not create one, unlike an object whose context is just delayed by an open group.
    // Saving the selection, undoing and redoing must all cope with the null.
    EXPECT_EQ(part.context(), nullptr);
    part.saveFrameControlSelection();
    part.perform();
    part.onUndo();
    part.onRedo();
    EXPECT_EQ(journal, (Journal{"p+", "p-", "p+"})) << "no context was made, saved or restored";
}

TEST(UndoObject, DebugEntriesGoToTheCommandLogAndOptionallyTheLog)
{
    kvtest::LogLines log;
    UndoScope scope;
    CommandLogScope commands;
    Journal journal;

    // The first argument switches debug logging on, the second also sends the entries to the
    // normal log. The change itself is logged.
    KvUndoObject::setDebugLoggerEnabled(true, true);
    EXPECT_EQ(undotest::countLine(log, INF, "Changed DebugLoggerEnabled to 1"), 1u);
    Step step("a", &journal);
    step.debugLogger().add("n", int32_t(3));
    step.perform();
    step.deperform();
    // The entry name is built from the object's run-time class, with its namespace, and the method
    // that runs.
    const std::string name = "undotest::Step";
    ASSERT_EQ(commands.entries.size(), 2u);
    EXPECT_EQ(commands.entries[0].first, name + "::onPerform()");
    EXPECT_EQ(commands.entries[0].second, " n:3");
    EXPECT_EQ(commands.entries[1].first, name + "::onDeperform()");
    EXPECT_EQ(undotest::countLine(log, DBG, name + "::onPerform() n:3"), 1u);
    EXPECT_EQ(undotest::countLine(log, DBG, name + "::onDeperform() n:3"), 1u);

    // Without "always" only the command log hears of it; switched off, nothing does.
    KvUndoObject::setDebugLoggerEnabled(true, false);
    step.perform();
    EXPECT_EQ(commands.entries.size(), 3u);
    EXPECT_EQ(undotest::countLine(log, DBG, name + "::onPerform() n:3"), 1u);
    // Switching off wins even with the second argument true. The step is still reverted, as the
    // last "a-" in the journal shows; just the entry is missing.
    KvUndoObject::setDebugLoggerEnabled(false, true);
    EXPECT_EQ(undotest::countLine(log, INF, "Changed DebugLoggerEnabled to 0"), 1u);
    step.deperform();
    EXPECT_EQ(commands.entries.size(), 3u);
    EXPECT_EQ(journal, (Journal{"a+", "a-", "a+", "a-"}));
}

TEST(DebugUndoLogger, ValueForms)
{
    auto gone = std::make_unique<Registered>();
    // Kept as a number to look up and not to be dereferenced. The atoms made after the reset live
    // on the stack, so none of them can take over the freed heap address.
    const KvAtom* goneAddress = gone.get();
    gone.reset();
    Registered living;
    Registered deleting;
    deleting.setDeleting(true);
    Unregistered plain;
    // Upper-case hex without leading zeros, the form in which the logger prints an address.
    auto hex = [](const void* p) {
        return dnlib::Format("%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    };

    // A uint32_t is printed as eight hex digits, so 0xAB gives 000000AB, while a uint64_t is
    // decimal. Addresses are not padded: 0x0001F00D gives 1F00D. A null atom reads "0 (null)".
    struct Case {
        std::function<void(KvDebugUndoLogger&)> add;
        std::string text;
    } cases[] = {
        {[](auto& l) { l.add("b", true).add("c", false); }, " b:true c:false"},
        {[](auto& l) { l.add("i", int32_t(-42)); }, " i:-42"},
        {[](auto& l) { l.add("u", uint32_t(0xAB)); }, " u:000000AB"},
        {[](auto& l) { l.add("u", uint32_t(0x89ABCDEF)); }, " u:89ABCDEF"},
        {[](auto& l) { l.add("w", uint64_t(18446744073709551615ull)); },
         " w:18446744073709551615"},
        {[](auto& l) { l.add("f", 1.5f); }, " f:1.500000"},
        {[](auto& l) { l.add("s", std::string("walk")).add("t", "run"); }, " s:walk t:run"},
        {[](auto& l) { l.add("k", KvAttributeKind::POSX).add("n", KvAttributeKind::invalid); },
         " k:POSX n:" + KvToString(KvAttributeKind::invalid)},
        {[](auto& l) { l.add("p", reinterpret_cast<const void*>(uintptr_t(0x0001F00D))); },
         " p:1F00D"},
        {[](auto& l) { l.add("part", static_cast<const KvAtom*>(nullptr)); }, " part:0 (null)"},
        {[&](auto& l) { l.add("part", goneAddress); }, " part:" + hex(goneAddress) + " (deleted)"},
        {[&](auto& l) { l.add("part", &deleting); }, " part:" + hex(&deleting) + " (deleting)"},
        {[&](auto& l) { l.add("part", &living); }, " part:" + hex(&living)},
        {[&](auto& l) { l.add("part", &plain); }, " part:" + hex(&plain)},
        {[](auto& l) { l.add("d", KvDebugUndoLogger::Decimal{-2.25f}); },
         " d:" + KvTAttrValue<float>(-2.25f).ToString()},
        // Another line's first value as that line took it, whatever the atom is now.
        {[&](auto& l) {
             KvDebugUndoLogger first;
             first.add("x", static_cast<const KvAtom*>(&deleting)).add("y", int32_t(1));
             // Cleared between adding and copying: the copied value must still read "(deleting)",
             // as it was taken. Only x is copied, under the new name, and y is left behind.
             deleting.setDeleting(false);
             l.addFirstOf("part", first).add("z", int32_t(2));
             // Set back, so that the atom is in the same state for other cases whatever their
             // order.
             deleting.setDeleting(true);
         },
         " part:" + hex(&deleting) + " (deleting) z:2"},
        {[&](auto& l) {
             KvDebugUndoLogger first;
             first.add("x", goneAddress);
             l.addFirstOf("part", first);
         },
         " part:" + hex(goneAddress) + " (deleted)"},
    };
    for (const Case& c : cases) {
        // A new logger for each case, because the whole line is compared.
        KvDebugUndoLogger logger;
        c.add(logger);
        EXPECT_EQ(logger.line(), c.text);
    }
}

// An atom logged again and again is looked at again once any atom has gone: the one logged
// last, destroyed, is marked deleted in the next line, and a living one stays plain.
TEST(DebugUndoLogger, AnAtomLoggedAgainAfterItWentIsMarkedDeleted)
{
    auto hex = [](const void* p) {
        return dnlib::Format("%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    };
    Registered living;
    auto going = std::make_unique<Registered>();
    const KvAtom* address = going.get();
    KvDebugUndoLogger first;
    // The same address twice in a row, then after another atom in the second line, so a look-up
    // remembered from before gets its chance to be reused.
    first.add("a", address).add("b", address);
    KvDebugUndoLogger second;
    second.add("c", static_cast<const KvAtom*>(&living)).add("d", address);
    // The address logged last is now dead, and a remembered "living" for it would be wrong from
    // here on.
    going.reset();
    KvDebugUndoLogger after;
    after.add("d", address).add("e", static_cast<const KvAtom*>(&living));
    // Both lines were filled before the atom went, so they stay plain although they are read
    // afterwards.
    EXPECT_EQ(first.line(), " a:" + hex(address) + " b:" + hex(address));
    EXPECT_EQ(second.line(), " c:" + hex(&living) + " d:" + hex(address));
    EXPECT_EQ(after.line(), " d:" + hex(address) + " (deleted) e:" + hex(&living));
    // No atom is destroyed here, so nothing prompts a new look-up; the flag has to be read from
    // the atom itself.
    living.setDeleting(true);
    KvDebugUndoLogger deleting;
    deleting.add("e", static_cast<const KvAtom*>(&living));
    EXPECT_EQ(deleting.line(), " e:" + hex(&living) + " (deleting)") << "the flag is read each time";
}

// A line is written out when it is read, with every value as it stood when it was added.
TEST(DebugUndoLogger, ReadsOutWhatWasAdded)
{
    KvTAttrValue<float> decimal(1.5f);
    KvTAttrValue<int32_t> integer(-3);
    KvTAttrValue<bool> boolean(true);
    KvTAttrValue<KvColorAnime> colour;
    // Taken before the value is logged, as the text to compare with later.
    const std::string colourText = colour.ToString();
    auto part = std::make_unique<Registered>();
    const void* partAddress = part.get();
    KvDebugUndoLogger logger;
    logger.add("f", &decimal).add("i", &integer).add("b", &boolean).add("c", &colour);
    logger.add("part", static_cast<const KvAtom*>(part.get()));
    logger.add("n", static_cast<const KvAttrValue*>(nullptr));
    // The first 37 characters cover the whole f value and end at the start of the next name, " i".
    EXPECT_EQ(logger.line().substr(0, 37), " f:valueType:decimal value:1.500000 i");
    // The sources now change and the atom is destroyed. The line must still give 1.5, -3 and true,
    // and no "(deleted)", so add has to copy values and not keep pointers to them.
    decimal.value = 2.5f;
    integer.value = 4;
    boolean.value = false;
    part.reset();
    const std::string expected = " f:" + KvTAttrValue<float>(1.5f).ToString() +
                                 " i:" + KvTAttrValue<int32_t>(-3).ToString() +
                                 " b:" + KvTAttrValue<bool>(true).ToString() +
                                 " c:" + colourText + " part:" +
                                 dnlib::Format("%llX", static_cast<unsigned long long>(
                                                           reinterpret_cast<uintptr_t>(partAddress))) +
                                 " n:(null)";
    EXPECT_EQ(logger.line(), expected);
    EXPECT_EQ(logger.line(), expected) << "reading twice reads the same";

    // More values than a line keeps in place, and copies that go on apart.
    KvDebugUndoLogger many;
    many.add("a", int32_t(1)).add("b", int32_t(2)).add("c", int32_t(3)).add("d", int32_t(4));
    many.add("e", int32_t(5)).add("f", int32_t(6)).add("g", int32_t(7)).add("h", "eight");
    // The copy holds eight values, one of them a text. The ninth goes to the original alone, so
    // the two may not share storage.
    const KvDebugUndoLogger copy = many;
    many.add("i", int32_t(9));
    EXPECT_EQ(copy.line(), " a:1 b:2 c:3 d:4 e:5 f:6 g:7 h:eight");
    EXPECT_EQ(many.line(), " a:1 b:2 c:3 d:4 e:5 f:6 g:7 h:eight i:9");
    EXPECT_FALSE(many.empty());
    EXPECT_TRUE(KvDebugUndoLogger().empty());
}

TEST(DebugUndoLogger, AnAssignedLineReadsAsTheOneAssigned)
{
    // A line assigned over another, as the command log reuses its slots: nothing of the
    // one before is left, in place, beyond it, or among its texts.
    const auto line = [](int count, const char* text) {
        // Builds a line of count numbers and, if a text is given, one text value at the end: (1,
        // "one") reads " n:0 t:one".
        KvDebugUndoLogger made;
        for (int i = 0; i < count; ++i)
            made.add("n", int32_t(i));
        if (text)
            made.add("t", text);
        return made;
    };
    // Empty, short and long lines, with and without a text. Both loops run over the six shapes,
    // which gives 36 pairs, including each shape over its own kind.
    const std::vector<std::pair<int, const char*>> shapes = {
        {0, nullptr}, {2, nullptr}, {1, "one"}, {8, nullptr}, {7, "seven"}, {3, nullptr},
    };
    for (const auto& [fromCount, fromText] : shapes) {
        for (const auto& [toCount, toText] : shapes) {
            KvDebugUndoLogger slot = line(fromCount, fromText);
            const KvDebugUndoLogger source = line(toCount, toText);
            slot = source;
            EXPECT_EQ(slot.line(), source.line()) << fromCount << " over " << toCount;
            EXPECT_EQ(slot.empty(), source.empty());
            // Adding after the assignment shows whether the slot took over the source's length: a
            // leftover count or value would show up before or instead of " z:true".
            slot.add("z", true);
            EXPECT_EQ(slot.line(), source.line() + " z:true") << fromCount << " over " << toCount;
        }
    }
}

TEST(BatchedUndoObject, UndoesLastFirstAndRedoesInOrder)
{
    Journal journal;
    UndoScope scope(&journal);
    int deleted = 0;
    {
        KvBatchedUndoObject batch;
        // The constructor writes this line itself, while the batch has no children yet.
        EXPECT_EQ(batch.debugLogger().line(), " objs_.size():0");
        for (const char* name : {"a", "b", "c"}) {
            batch.objs_.push_back(new Step(name, &journal, &deleted));
            // Performed here because the batch does not do it when a child is added, and reverting
            // a child that was not performed would do nothing.
            batch.objs_.back()->perform();
        }
        journal.clear();
        batch.onUndo();
        // One request for three children: the batch reverts them directly and uses its own
        // context, not theirs.
        EXPECT_EQ(journal, (Journal{"c-", "b-", "a-", "ctx:requestRestore"}));
        journal.clear();
        batch.onRedo();
        EXPECT_EQ(journal, (Journal{"ctx:restore", "a+", "b+", "c+"}));
        EXPECT_FALSE(batch.isPerformed()); // the batch itself is never performed
    }
    // The batch owns its children and deletes them in its destructor.
    EXPECT_EQ(deleted, 3);

    // With debug logging off, the constructor leaves the line empty, which saves building text
    // that nobody reads.
    KvUndoObject::s_enabledDebugLogger_ = false;
    KvBatchedUndoObject quiet;
    EXPECT_TRUE(quiet.debugLogger().line().empty());
}
