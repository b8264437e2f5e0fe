/*
 * Drives sequence packs through creation, renaming, deletion, updating, dirty marks and file
 * reading and writing, and checks the results through the pack's name lookup. Most tests build a
 * pack on the stack, fill it with add or createSequence, and compare it with names or with the
 * text of the file it wrote. File tests work in a temporary folder, and those that expect log
 * lines hold a LogLines object while they run. The test of private animation packs swaps the
 * global sequence links for counting fakes, which must be installed before the first sequence is
 * made and removed after the last is gone.
 */
#include "model/sequence/sequencepack.h"

#include "foundation/files/path.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencelinks.h"
#include "model/undo/undobuffer.h"

#include "cellprojectfixture.h"
#include "sequencetestsupport.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using seqtest::hasLine;
using seqtest::writeText;

namespace {
// Keeps the order of the pack's own container, which is by name with capitals first: "B" comes
// before "a" whatever their indices or order of creation. Comparisons with a literal list rely on
// that.
std::vector<std::string> names(const KvSequencePack& pack)
{
    std::vector<std::string> out;
    for (const auto& [name, seq] : pack.sequences())
        out.push_back(name);
    return out;
}

// The name check catches a test that asks for a taken name by mistake, since createSequence would
// then silently hand back a numbered one. The pack keeps the sequence; callers only borrow the
// pointer.
KvSequence* add(KvSequencePack& pack, const std::string& name, int index)
{
    KvSequence* seq = pack.createSequence(name, index, true);
    EXPECT_EQ(seq->name(), name);
    return seq;
}

// The animation pack side, as opaque objects that are only counted.
struct FakePacks {
    // Only three links are replaced; the rest keep what was installed before. The lambdas hold
    // this, so the object has to be declared ahead of every sequence made with it.
    FakePacks()
    {
        KvSequenceLinks links = KvGetSequenceLinks();
        saved = links;
        links.createAnimePack = [this] {
            packs.push_back(std::make_unique<char>());
            // Notes whether undo recording was on at the moment the pack was requested, which
            // can't be found out afterwards.
            recording.push_back(KvUndoBuffer::GetUndoEnabled());
            // The address serves only as an identity. Nothing may dereference it, as there is just
            // one char behind it.
            return reinterpret_cast<KvAnimePack*>(packs.back().get());
        };
        // Records the call without freeing the char, so an address can't be reused while the fake
        // lives and comparisons between packs stay meaningful.
        links.destroyAnimePack = [this](KvAnimePack* pack) { destroyed.push_back(pack); };
        links.createAnimeNonUndo = [this](KvAnimePack* pack, const std::string& name, bool setup) {
            animes.push_back({pack, name, setup});
            animeObjects.push_back(std::make_unique<char>());
            return reinterpret_cast<KvAnimation*>(animeObjects.back().get());
        };
        KvSetSequenceLinks(std::move(links));
    }
    ~FakePacks() { KvSetSequenceLinks(std::move(saved)); }

    struct Anime {
        KvAnimePack* pack;
        std::string name;
        bool setup;
    };
    KvSequenceLinks saved;
    // Each char has its own allocation, so addresses already handed out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<char>> packs;
    std::vector<std::unique_ptr<char>> animeObjects;
    std::vector<bool> recording;
    std::vector<KvAnimePack*> destroyed;
    std::vector<Anime> animes;
};
} // namespace

TEST(SequencePack, CreateGivesFreeNamesAndIndices)
{
    KvSequencePack pack;
    KvSequence* first = pack.createSequence("", 0, true);
    EXPECT_EQ(first->name(), "sequence_1");
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->pack(), &pack);
    // Index 0 is taken by the first sequence, so the search goes up to 1.
    KvSequence* second = pack.createSequence("", 0, true);
    EXPECT_EQ(second->name(), "sequence_2");
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(second->type, KvSequenceType::last);

    add(pack, "walk", 5);
    // Index 0 is asked for again; with 0, 1 and 5 in use this one gets 2, which is why run_8
    // further down ends at 3.
    EXPECT_EQ(pack.createSequence("walk", 0, true)->name(), "walk_1");
    add(pack, "run_7", 7);
    // A name that already ends in a number has that number raised, giving run_8 and not run_7_1.
    EXPECT_EQ(pack.createSequence("run_7", 0, true)->name(), "run_8");
    EXPECT_EQ(pack.sequence("run_8")->index, 3) << "0, 1, 5 and 7 are used below it";

    // Not added: the caller owns it, and the pack has not changed.
    std::unique_ptr<KvSequence> loose(pack.createSequence("walk", 0, false));
    // The name is still made unique against the pack, where walk and walk_1 exist, although the
    // sequence isn't entered.
    EXPECT_EQ(loose->name(), "walk_2");
    EXPECT_EQ(loose->pack(), nullptr);
    EXPECT_EQ(pack.sequence("walk_2"), nullptr);
    EXPECT_EQ(pack.sequences().size(), 6u);
}

// The arguments are the wanted index, the caller's own index that counts as free (-1 for none),
// and whether to search downwards.
TEST(SequencePack, UniqueIndexSearch)
{
    KvSequencePack pack;
    add(pack, "a", 3);
    add(pack, "b", 4);
    // 3 and 4 are in use, so the upward search stops at 5.
    EXPECT_EQ(pack.getUniqueSequenceIndex(3, -1, false), 5);
    // With 3 as the caller's own index the same request is met at once, while asking for 4 below
    // still has to pass b and reach 5.
    EXPECT_EQ(pack.getUniqueSequenceIndex(3, 3, false), 3);
    EXPECT_EQ(pack.getUniqueSequenceIndex(4, 3, false), 5);
    EXPECT_EQ(pack.getUniqueSequenceIndex(9, -1, true), 9);
    // The index is written directly, and the search must see it: with 3 and 2 in use, going down
    // from 3 gives 1.
    pack.sequence("b")->index = 2;
    EXPECT_EQ(pack.getUniqueSequenceIndex(3, -1, true), 1);
    add(pack, "c", 1);
    add(pack, "d", 0);
    // Nothing free below: the caller's own index.
    EXPECT_EQ(pack.getUniqueSequenceIndex(3, 2, true), 2);
    // A free index is returned as it is even above the maximum; the limit doesn't clamp the
    // request.
    EXPECT_EQ(pack.getUniqueSequenceIndex(KvSequencePack::kMaxSequenceIndex + 5, -1, false),
              KvSequencePack::kMaxSequenceIndex + 5);
    kvtest::LogLines log;
    // Indices 0 to 3 are all in use and no own index is given, so the downward search runs out and
    // ends the process. The death test runs the call in a child process, so this one goes on.
    EXPECT_DEATH(pack.getUniqueSequenceIndex(3, -1, true), "Couldn't find an usable index: 3");
}

TEST(SequencePack, RenameThroughThePack)
{
    KvSequencePack pack;
    KvSequence* walk = add(pack, "walk", 0);
    add(pack, "run", 1);

    std::string suggestion;
    // The sequence's present name counts as taken too, so renaming to itself fails and suggests
    // walk_1.
    EXPECT_FALSE(walk->changeName("walk", &suggestion));
    EXPECT_EQ(suggestion, "walk_1");
    EXPECT_FALSE(pack.changeSequenceName(walk, "run", &suggestion));
    EXPECT_EQ(suggestion, "run_1");
    // The suggestion pointer may be left out; the refusal is the same.
    EXPECT_FALSE(walk->changeName("run"));

    EXPECT_TRUE(walk->changeName("stroll", &suggestion));
    EXPECT_EQ(walk->name(), "stroll");
    // The pack must file the same object under its new key, or lookups by the new name would fail
    // and the old name would still find it.
    EXPECT_EQ(pack.sequence("stroll"), walk);
    EXPECT_EQ(pack.sequence("walk"), nullptr);
    EXPECT_EQ(names(pack), (std::vector<std::string>{"run", "stroll"}));

    // The last argument names an entry to treat as free, so a sequence can keep its own name. The
    // flag in the middle forces a number even on a free name, as with jump below.
    EXPECT_EQ(pack.getUniqueSequenceName("run", false, "run"), "run");
    EXPECT_EQ(pack.getUniqueSequenceName("run", false, ""), "run_1");
    EXPECT_EQ(pack.getUniqueSequenceName("jump", true, ""), "jump_1");

    // Without a pack there is nothing to clash with, so any test name such as run is accepted.
    KvSequence detached;
    EXPECT_TRUE(detached.changeName("run"));
    EXPECT_EQ(detached.name(), "run");
}

TEST(SequencePack, DeleteReturnsTheNeighbour)
{
    struct Case {
        const char* removed;
        const char* result;
    };
    // In name order the pack holds a, b, c. The result is the entry before the removed one, or the
    // one after it when the first is removed: b gives a, c gives b, a gives b.
    for (const Case& c : {Case{"a", "b"}, Case{"b", "a"}, Case{"c", "b"}}) {
        KvSequencePack pack;
        // Created out of name order, so that a neighbour chosen by index or by creation would give
        // a different result for c.
        for (const char* name : {"c", "a", "b"})
            pack.createSequence(name, 0, true);
        KvSequence* next = pack.deleteSequence(pack.sequence(c.removed), true);
        ASSERT_NE(next, nullptr) << c.removed;
        EXPECT_EQ(next->name(), c.result) << c.removed;
        EXPECT_EQ(pack.sequences().size(), 2u);
    }

    KvSequencePack pack;
    KvSequence* only = pack.createSequence("only", 0, true);
    // With no neighbour left the result is null. Passing false leaves the object to the caller.
    EXPECT_EQ(pack.deleteSequence(only, false), nullptr);
    // Kept alive for an undo, marked as going, and out of the pack.
    std::unique_ptr<KvSequence> kept(only);
    EXPECT_TRUE(kept->isDeleting());
    EXPECT_EQ(kept->pack(), nullptr);
    EXPECT_TRUE(pack.sequences().empty());
    // Entering it again must undo both effects of the removal: the mark is cleared and the pack
    // pointer set.
    pack.addSequence(kept.get());
    EXPECT_FALSE(kept->isDeleting());
    EXPECT_EQ(kept->pack(), &pack);
    // The sequence is in the pack again, and kept is destroyed before pack, so holding on here
    // would free an object that is still entered.
    kept.release();

    // A name that is taken keeps the first sequence.
    KvSequence other;
    other.setName("only");
    // The refused sequence lives on the stack and keeps a null pack pointer; the pack must not
    // hold on to it.
    pack.addSequence(&other);
    EXPECT_EQ(pack.sequence("only"), only);
    EXPECT_EQ(other.pack(), nullptr);
}

TEST(SequencePack, UpdateTakesTheSourceContent)
{
    KvSequencePack pack;
    KvSequence* seq = add(pack, "walk", 0);
    KvSequence* run = add(pack, "run", 1);

    KvSequence source;
    source.setName("stroll");
    source.index = 4;
    source.type = KvSequenceType::top;
    source.list = {KvSequenceItem(), KvSequenceItem()};
    source.list[1].refAnime = "b";
    // Name, index, type and list all come from the source, but the object stays the same, so
    // pointers to seq remain usable and the pack only files it under another key.
    pack.updateSequence(seq, source);
    EXPECT_EQ(pack.sequence("stroll"), seq);
    EXPECT_EQ(pack.sequence("walk"), nullptr);
    EXPECT_EQ(seq->index, 4);
    EXPECT_EQ(seq->type, KvSequenceType::top);
    EXPECT_EQ(seq->list, source.list);
    EXPECT_EQ(seq->pack(), &pack);

    // A copy of a sequence in the pack is no member of it until entered.
    KvSequence copied(*run);
    EXPECT_EQ(copied.name(), "run");
    EXPECT_EQ(copied.index, 1);
    EXPECT_EQ(copied.pack(), &pack);
    EXPECT_TRUE(copied.itemSpans().empty());

    // Under a taken name the updated sequence stays out of the pack.
    source.setName("run");
    pack.updateSequence(seq, source);
    EXPECT_EQ(pack.sequence("run"), run);
    EXPECT_EQ(names(pack), (std::vector<std::string>{"run"}));
    // The update took seq out under its old name and couldn't enter it under run, so the test has
    // to free it.
    delete seq;
}

TEST(SequencePack, DirtyFlowsUpAndCleanFlowsDown)
{
    KvSequencePack pack;
    KvSequence* a = add(pack, "a", 0);
    KvSequence* b = add(pack, "b", 1);
    // Gives a known starting point, and shows that cleaning the pack reaches the sequences it
    // holds.
    pack.setDirty_(false);
    EXPECT_FALSE(a->isDirty());
    EXPECT_FALSE(b->isDirty());
    EXPECT_FALSE(pack.isDirty());

    // The mark goes up to the pack but not sideways to b.
    a->setDirty_(true);
    EXPECT_TRUE(pack.isDirty());
    EXPECT_FALSE(b->isDirty());
    pack.setDirty_(false);
    EXPECT_FALSE(a->isDirty());

    // A detached sequence has no pack to mark.
    KvSequence loose;
    // Set to false first so that the next call is a real change and would reach a pack if there
    // were one.
    loose.setDirty_(false);
    loose.setDirty_(true);
    EXPECT_FALSE(pack.isDirty());
}

TEST(SequencePack, FileFormat)
{
    const std::string dir = kvtest::makeTempDir("sequencepack");
    KvSequencePack pack;
    pack.filePath = dir + "/seq.kvqe";
    pack.setName("seq");
    KvSequence* lower = add(pack, "a", 0);
    KvSequence* upper = add(pack, "B", 1);
    lower->type = KvSequenceType::keep;
    lower->list.resize(2);
    lower->list[0].refAnimePack = "hero";
    lower->list[0].refAnime = "walk";
    lower->list[0].repeatCount = 2;
    // The second item names no animation pack, so its element is expected in the file even though
    // it is empty.
    lower->list[1].refAnime = "run";
    // A negative count must survive writing and reading unchanged.
    lower->list[1].repeatCount = -3;
    upper->type = KvSequenceType::invalid;
    EXPECT_EQ(KvSequencePack::defaultFileExtension(), "kvqe");
    EXPECT_EQ(pack.getFileFilter(), "Sequence files (*.kvqe)");

    ASSERT_TRUE(pack.saveToFile(pack.filePath, KvFileObject::s_defaultFileIoOption, true));
    const std::string text = seqtest::readText(pack.filePath);
    // B comes first although its index is 1, because the file follows the name order. Pieces
    // without a closing bracket, such as the list of B, accept both the short and the long form of
    // an empty element.
    const std::vector<std::string> order = {
        "<KelvoraSequencePack version=\"2.00.00\" editorVersion=", "<name>seq</name>",
        "<exportPath", "<sequenceList>", "<sequence>", "<name>B</name>", "<index>1</index>",
        "<type>invalid</type>", "<list", "<sequence>", "<name>a</name>", "<index>0</index>",
        "<type>KEEP</type>", "<list>", "<value>", "<refAnimePack>hero</refAnimePack>",
        "<refAnime>walk</refAnime>", "<repeatCount>2</repeatCount>", "<refAnimePack",
        "<refAnime>run</refAnime>", "<repeatCount>-3</repeatCount>", "</sequenceList>"};
    seqtest::expectInOrder(text, order);
    EXPECT_EQ(text.find("tags"), std::string::npos);
    EXPECT_EQ(text.find("<order>"), std::string::npos);

    KvSequencePack read;
    read.filePath = pack.filePath;
    ASSERT_TRUE(read.loadFromFile(read.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(names(read), (std::vector<std::string>{"B", "a"}));
    const KvSequence* a = read.sequence("a");
    EXPECT_EQ(a->pack(), &read);
    EXPECT_EQ(a->type, KvSequenceType::keep);
    // Compares whole items, which covers the empty pack name and the count of -3.
    EXPECT_EQ(a->list, lower->list);
    EXPECT_EQ(read.sequence("B")->type, KvSequenceType::invalid);
    EXPECT_EQ(read.sequence("B")->index, 1);
    EXPECT_TRUE(read.sequence("B")->list.empty());

    // An empty pack writes an empty list.
    KvSequencePack empty;
    ASSERT_TRUE(empty.saveToFile(dir + "/empty.kvqe", KvFileObject::s_defaultFileIoOption, true));
    EXPECT_NE(seqtest::readText(dir + "/empty.kvqe").find("<sequenceList"), std::string::npos);
}

TEST(SequencePack, ReadingToleratesAndDropsWhatItMust)
{
    kvtest::LogLines log;
    const std::string dir = kvtest::makeTempDir("sequencepack");
    // Children of the two lists are taken whatever their element is called, so anything, s and
    // other all count. The second x is dropped for its taken name, and y leaves out index, type
    // and list to show the defaults.
    writeText(dir + "/odd.kvqe",
              "<KelvoraSequencePack version=\"2.00.00\"><name>odd</name><sequenceList>"
              "<sequence><name>x</name><index>4</index><type>keep</type>"
              "<list><item><refAnime>walk</refAnime></item><other/></list></sequence>"
              "<anything><name>x</name><index>9</index></anything>"
              "<s><name>y</name></s>"
              "</sequenceList></KelvoraSequencePack>");
    KvSequencePack pack;
    pack.filePath = dir + "/odd.kvqe";
    ASSERT_TRUE(pack.loadFromFile(pack.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(names(pack), (std::vector<std::string>{"x", "y"}));
    const KvSequence* x = pack.sequence("x");
    EXPECT_EQ(x->index, 4) << "the first of a name stays";
    // The file says keep, while the written form is KEEP.
    EXPECT_EQ(x->type, KvSequenceType::invalid) << "names match exactly";
    ASSERT_EQ(x->list.size(), 2u);
    EXPECT_EQ(x->list[0].refAnime, "walk");
    // The item has no repeat count in the file, so it plays once.
    EXPECT_EQ(x->list[0].repeatCount, 1);
    EXPECT_TRUE(x->list[1].refAnimePack.empty());
    const KvSequence* y = pack.sequence("y");
    EXPECT_EQ(y->index, 0);
    EXPECT_EQ(y->type, KvSequenceType::last);
    EXPECT_TRUE(y->list.empty());
    EXPECT_TRUE(hasLine(log, "index"));

    // No list at all is a pack without sequences.
    writeText(dir + "/bare.kvqe", "<KelvoraSequencePack version=\"2.00.00\"><name>bare</name>"
                                  "</KelvoraSequencePack>");
    KvSequencePack bare;
    EXPECT_TRUE(bare.loadFromFile(dir + "/bare.kvqe", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(bare.sequences().empty());
    // Starts as true, so a false afterwards proves that the call wrote the result.
    bool changed = true;
    bare.correctInvalidData(&changed);
    EXPECT_FALSE(changed);
}

TEST(SequencePack, RootAndVersionChecks)
{
    kvtest::LogLines log;
    // Supplies the message templates; the warning checked at the end is the template with the path
    // filled in.
    seqtest::MessageTexts texts;
    const std::string dir = kvtest::makeTempDir("sequencepack");
    const std::string body = "<name>p</name><sequenceList><sequence><name>s</name>"
                             "<index>2</index><type>TOP</type><list/></sequence></sequenceList>";
    writeText(dir + "/other.kvqe",
              "<KelvoraAnimePack version=\"1.02.03\" editorVersion=\"7.1.0\">" + body +
                  "</KelvoraAnimePack>");
    writeText(dir + "/newer.kvqe",
              "<KelvoraSequencePack version=\"3.00.00\">" + body + "</KelvoraSequencePack>");

    KvSequencePack other;
    // The content would be readable, but the root element belongs to another kind of file, so
    // nothing is loaded.
    EXPECT_FALSE(other.loadFromFile(dir + "/other.kvqe", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(other.sequences().empty());
    EXPECT_FALSE(hasLine(log, "Failed to read"));

    // Outside a project the root is not checked, and its versions are kept.
    KvSequencePack independent;
    ASSERT_TRUE(independent.loadFromFileIndependently(dir + "/other.kvqe"));
    EXPECT_EQ(independent.filePath, dir + "/other.kvqe");
    // Each part of the version takes one byte: 1.02.03 becomes 0x010203, and the editor's 7.1.0
    // becomes 0x070100.
    EXPECT_EQ(independent.fileVersionNumber(), 0x010203);
    EXPECT_EQ(independent.editorVersionNumber(), 0x070100);
    ASSERT_NE(independent.sequence("s"), nullptr);
    EXPECT_EQ(independent.sequence("s")->type, KvSequenceType::top);
    EXPECT_FALSE(independent.loadFromFileIndependently(dir + "/none.kvqe"));

    KvSequencePack newer;
    newer.filePath = dir + "/newer.kvqe";
    // A version above the known one only logs a warning; the sequences are still read.
    EXPECT_TRUE(newer.loadFromFile(newer.filePath, KvFileObject::s_defaultFileIoOption));
    EXPECT_NE(newer.sequence("s"), nullptr);
    EXPECT_TRUE(hasLine(log, "2:Unknown file version: " + dir + "/newer.kvqe"));
}

TEST(SequencePack, StandAloneSaveAndCreateFromFile)
{
    kvtest::LogLines log;
    seqtest::MessageTexts texts;
    const std::string dir = kvtest::makeTempDir("sequencepack");
    KvSequencePack pack;
    // Differs from the path saved to, so the checks can tell the two apart.
    pack.filePath = "mine.kvqe";
    add(pack, "s", 3)->list.resize(1);
    ASSERT_TRUE(pack.saveToFileIndependently(dir + "/alone.kvqe"));

    std::unique_ptr<KvSequencePack> read(
        KvSequencePack::createFromFile(dir + "/alone.kvqe", KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(read->missing);
    EXPECT_EQ(read->filePath, dir + "/alone.kvqe");
    ASSERT_NE(read->sequence("s"), nullptr);
    EXPECT_EQ(read->sequence("s")->list.size(), 1u);

    EXPECT_FALSE(pack.saveToFileIndependently(dir + "/no/such/folder/x.kvqe"));
    // The message names the pack's own path and not the target, which also shows that the
    // stand-alone save before it left filePath alone.
    EXPECT_TRUE(hasLine(log, "3:Failed to save file. mine.kvqe"));

    // A file that can't be read still gives an object, marked missing and not dirty. The wrong
    // root further down ends the same way.
    std::unique_ptr<KvSequencePack> absent(
        KvSequencePack::createFromFile(dir + "/none.kvqe", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(absent->missing);
    EXPECT_FALSE(absent->isDirty());
    writeText(dir + "/wrong.kvqe", "<KelvoraCellMap version=\"1.00.00\"/>");
    std::unique_ptr<KvSequencePack> wrong(
        KvSequencePack::createFromFile(dir + "/wrong.kvqe", KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(wrong->missing);
    EXPECT_FALSE(wrong->isDirty());
}

TEST(SequencePack, EverySequenceKeepsAPrivateAnimationPack)
{
    // Declared before the sequences, so it is still there to count their packs being destroyed.
    FakePacks fake;
    KvUndoBuffer::RecordingOff off;
    // Recording is on before the sequence is made, so the false noted by the fake shows that the
    // constructor turns it off around the creation, and the check after it that it is turned on
    // again.
    KvUndoBuffer::SetUndoEnabled(true);
    {
        KvSequence seq;
        ASSERT_EQ(fake.packs.size(), 1u);
        EXPECT_FALSE(fake.recording[0]);
        EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled());
        ASSERT_EQ(fake.animes.size(), 2u);
        // Two animations are made for each pack: the setup one first, then the one that
        // animation() returns, named after the sequence, which has no name yet.
        EXPECT_EQ(fake.animes[0].name, "Setup");
        EXPECT_TRUE(fake.animes[0].setup);
        EXPECT_EQ(fake.animes[1].name, "");
        EXPECT_FALSE(fake.animes[1].setup);
        EXPECT_EQ(seq.animePack(), reinterpret_cast<KvAnimePack*>(fake.packs[0].get()));
        EXPECT_EQ(seq.animation(),
                  reinterpret_cast<KvAnimation*>(fake.animeObjects[1].get()));

        seq.setName("intro");
        KvSequence copied(seq);
        ASSERT_EQ(fake.packs.size(), 2u);
        // Entries 0 and 1 belong to seq, 2 and 3 to the copy, whose second animation takes the
        // name set just before.
        EXPECT_EQ(fake.animes[3].name, "intro");
        EXPECT_NE(copied.animePack(), seq.animePack());

        // copy leaves the private pack and its animation alone.
        KvSequence other;
        KvAnimation* own = other.animation();
        other.copy(seq);
        EXPECT_EQ(other.animation(), own);
        EXPECT_EQ(other.name(), "intro");
    }
    // The inner block has ended, so seq, copied and other have each given back one pack.
    EXPECT_EQ(fake.destroyed.size(), 3u);
}

TEST(SequencePack, PathInsideTheProject)
{
    const std::string dir = kvtest::makeTempDir("sequencepack");
    KvSequencePack pack;
    pack.filePath = dir + "/proj/seq/intro.kvqe";
    EXPECT_EQ(pack.projRelPath(), pack.filePath) << "no project";
    // From here on a project rooted at proj exists, so the same absolute path loses that prefix.
    kvtest::CellProject project(dir + "/proj");
    EXPECT_EQ(pack.projRelPath(), "seq/intro.kvqe");
    // A path that is already relative comes back unchanged.
    pack.filePath = "seq/intro.kvqe";
    EXPECT_EQ(pack.projRelPath(), "seq/intro.kvqe");
}
