/*
 * Checks the state every KvObject carries: name, tags, order, dirty flag, reference count and
 * identity. Copying takes over name, tags and order, while the copy gets its own serial number and
 * self pointer, a zero reference count and a raised dirty flag. The XML tests save an object under
 * a root element and load the text into another one, with a log capture to show which gaps are
 * reported.
 */
#include "model/object/object.h"

#include "foundation/time/tickcount.h"

#include "foundation/xmltestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Records the argument of each hook call and what isDirty() said at that moment, which together
// reveal the order of hook and flag.
struct Watched : KvObject {
    std::vector<bool> changes;
    void onChangeDirty(bool dirty) override
    {
        // The hook sees the flag before it changes.
        changes.push_back(dirty);
        flagSeen = isDirty();
    }
    bool flagSeen = false;
};
} // namespace

TEST(Object, StartsDirtyAndCopiesNameTagsAndOrder)
{
    KvObject a;
    EXPECT_TRUE(a.isDirty());
    EXPECT_EQ(a.order(), 0);
    EXPECT_EQ(a.refCount(), 0);
    EXPECT_TRUE(a.name().empty());
    EXPECT_TRUE(a.changeName("Walk"));
    a.tags().insert("hero");
    a.tags().insert("hero");
    a.setOrder(4);
    // Lowered on purpose: the raised flag on the copy must then come from copying and not from the
    // source.
    a.setDirty_(false);
    a.incRef();
    a.incRef();
    // The source keeps a count of 1, so the copy's 0 shows that references are not copied along.
    EXPECT_EQ(a.decRef(), 1);

    KvObject copy(a);
    EXPECT_EQ(copy.name(), "Walk");
    EXPECT_EQ(copy.tags(), std::set<std::string>{"hero"});
    EXPECT_TRUE(copy.hasTag("hero"));
    EXPECT_FALSE(copy.hasTag("Hero"));
    EXPECT_EQ(copy.order(), 4);
    EXPECT_TRUE(copy.isDirty());
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_NE(copy.serialNumber(), a.serialNumber());
    EXPECT_NE(copy.selfPtr().get(), a.selfPtr().get());
    EXPECT_EQ(copy.selfPtr().get(), &copy);

    KvObject assigned;
    // Taken before the assignment, which must leave the object's own self pointer alone while the
    // name changes.
    const auto self = assigned.selfPtr().get();
    assigned = a;
    EXPECT_EQ(assigned.name(), "Walk");
    EXPECT_EQ(assigned.selfPtr().get(), self);
}

TEST(Object, SetDirtyAlwaysRunsTheHookAndStampsTheTime)
{
    Watched w;
    // A marker that cannot survive, as setDirty_() overwrites it with the current tick count.
    KvObject::lastModifiedTime = -12345;
    w.setDirty_(true); // already dirty
    EXPECT_EQ(w.changes, std::vector<bool>{true});
    EXPECT_TRUE(w.flagSeen);
    EXPECT_NE(KvObject::lastModifiedTime, -12345);
    EXPECT_LE(KvObject::lastModifiedTime, static_cast<int32_t>(KvGetTickCount()));
    w.setDirty_(false);
    EXPECT_EQ(w.changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(w.flagSeen); // the hook ran before the flag was stored
    EXPECT_FALSE(w.isDirty());
}

TEST(Object, WeakReferenceExpiresWithTheObject)
{
    auto* object = new KvObject;
    std::weak_ptr<KvObject> ref = object->weakRef();
    std::weak_ptr<KvObject> copied = ref;
    ASSERT_FALSE(ref.expired());
    EXPECT_EQ(ref.lock().get(), object);
    { auto held = ref.lock(); } // releasing a locked handle never destroys the object
    EXPECT_FALSE(ref.expired());
    delete object;
    EXPECT_TRUE(ref.expired());
    EXPECT_TRUE(copied.expired());
}

namespace {
using xmltest::LogCapture;

std::string saved(const KvObject& object)
{
    return xmltest::writeRoot([&](KvXmlOArchive& ar) { EXPECT_TRUE(object.save(ar, 0)); },
                              "objxml");
}

// False means that either the text could not be opened or the object refused it; the && keeps
// load() away from an archive that did not open.
bool loadText(KvObject& object, const std::string& xml)
{
    KvXmlIArchive ar;
    return xmltest::openText(ar, xml, "objxml") && object.load(ar, 0);
}
} // namespace

TEST(ObjectXml, NameOnlyWhenNoTagsAndNoPositiveOrder)
{
    KvObject object;
    object.changeName("Walk");
    // Only a positive order is written, so -3 leaves no element and is lost on the way through the
    // file.
    object.setOrder(-3);
    const std::string text = saved(object);
    EXPECT_EQ(text, xmltest::decl + "<R version=\"1\">\n\t<name>Walk</name>\n</R>\n");

    KvObject back;
    back.setOrder(7); // an absent member keeps what the object had
    LogCapture log;
    ASSERT_TRUE(loadText(back, text));
    EXPECT_EQ(back.name(), "Walk");
    EXPECT_TRUE(back.tags().empty());
    EXPECT_EQ(back.order(), 7);
    EXPECT_TRUE(log.taken().empty());
}

TEST(ObjectXml, TagsAndOrderRoundTrip)
{
    KvObject object;
    object.changeName("Run");
    // The set sorts its entries, so alpha is written before zeta whatever the order given here.
    object.tags() = {"zeta", "alpha"};
    object.setOrder(3);
    const std::string text = saved(object);
    EXPECT_EQ(text, xmltest::decl + "<R version=\"1\">\n\t<name>Run</name>\n\t<tags>\n"
                                    "\t\t<value>alpha</value>\n\t\t<value>zeta</value>\n"
                                    "\t</tags>\n\t<order>3</order>\n</R>\n");

    KvObject back;
    LogCapture log;
    ASSERT_TRUE(loadText(back, text));
    EXPECT_EQ(back.name(), "Run");
    EXPECT_EQ(back.tags(), (std::set<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(back.order(), 3);
    EXPECT_TRUE(log.taken().empty());
}

TEST(ObjectXml, TagsAreReadByPositionAndDuplicatesCollapse)
{
    // The second entry counts as a tag despite its element name, so b, a, b are read and the set
    // keeps a and b.
    KvObject back;
    ASSERT_TRUE(loadText(back, "<R><name>x</name><tags><value>b</value><other>a</other>"
                               "<value>b</value></tags><order>5</order></R>"));
    EXPECT_EQ(back.tags(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(back.order(), 5);
}

TEST(ObjectXml, MissingNameIsReported)
{
    KvObject back;
    back.changeName("kept");
    LogCapture log;
    // A missing name does not fail the load: the object keeps its old name, the order is still
    // read and one warning names the member.
    ASSERT_TRUE(loadText(back, "<R><order>2</order></R>"));
    EXPECT_EQ(back.name(), "kept");
    EXPECT_EQ(back.order(), 2);
    ASSERT_EQ(log.taken().size(), 1u);
    EXPECT_EQ(log.count(WRN), 1);
    EXPECT_NE(log.taken()[0].second.find("name:name asAttr:0"), std::string::npos)
        << log.taken()[0].second;
}
