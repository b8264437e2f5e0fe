// Undo of parts added to models, tags, orders, dirty flags, project settings, cell tags and
// texture-list entries.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/modelundo.h"
#include "edit/undo/objectundo.h"
#include "edit/undo/projectundo.h"
#include "edit/undo/texturelistundo.h"
#include "model/image/image.h"
#include "model/object/object.h"
#include "model/project/texturelist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

using Tags = std::set<std::string>;

// A file-level count, because the callback is a plain function pointer and can't carry state. A
// test sets it to zero before it relies on the number.
int callbacks = 0;
void countCallback(KvObject*) { ++callbacks; }

// Goes through the ways a tag edit can combine its add, remove and rename arguments, starting from
// an object tagged "a".
TEST(ObjectUndo, TagChangesRenameAddAndRemove)
{
    EditScope scope;
    KvObject object;
    object.tags() = {"a"};
    const Tags a{"a"};
    // The factory returns null when the edit would leave the tags as they are, so its result has
    // to be checked before it is performed.
    EXPECT_EQ(KvObjectUndo::createChangeTagsUndoEx(&object, nullptr, &a, nullptr, nullptr), nullptr)
        << "adding a tag the object has changes nothing";

    const std::map<std::string, std::string> rename{{"a", "b"}};
    callbacks = 0;
    auto* undo = KvObjectUndo::createChangeTagsUndoEx(&object, &countCallback, nullptr, nullptr, &rename);
    ASSERT_TRUE(undo);
    undo->perform();
    EXPECT_EQ(object.tags(), Tags{"b"});
    undo->deperform();
    EXPECT_EQ(object.tags(), Tags{"a"});
    // One call for the perform and one for the deperform: the callback runs in both directions.
    EXPECT_EQ(callbacks, 2);
    delete undo;

    const Tags both{"c"};
    // The object has no "c" beforehand, and "c" is given both as a tag to add and as one to
    // remove. Its presence afterwards shows that adding wins.
    std::unique_ptr<KvUndoObject> same(
        KvObjectUndo::createChangeTagsUndo(&object, nullptr, &both, &both));
    same->perform();
    EXPECT_EQ(object.tags(), (Tags{"a", "c"})) << "a tag removed and added stays";
}

TEST(ObjectUndo, ClearingTagsAndSettingOrders)
{
    EditScope scope;
    KvObject empty;
    // Nothing to clear gives null, just as a tag change without effect does.
    EXPECT_EQ(KvObjectUndo::createClearTags(&empty, nullptr), nullptr);
    KvObject tagged;
    tagged.tags() = {"a", "b"};
    std::unique_ptr<KvUndoObject> clear(KvObjectUndo::createClearTags(&tagged, nullptr));
    clear->perform();
    EXPECT_TRUE(tagged.tags().empty());
    clear->deperform();
    EXPECT_EQ(tagged.tags(), (Tags{"a", "b"}));

    KvObject first;
    KvObject second;
    first.setOrder(1);
    second.setOrder(2);
    // One object starts clean and the other dirty, so the undo has to remember the flag of each
    // and can't simply clear or set both. The flags are set after the orders so that the starting
    // state is certain.
    first.setDirty_(false);
    second.setDirty_(true);
    std::unique_ptr<KvUndoObject> order(
        KvObjectUndo::createSetOrderUndo(&first, {{&first, 10}, {&second, 20}}, nullptr));
    order->perform();
    EXPECT_EQ(first.order(), 10);
    EXPECT_EQ(second.order(), 20);
    EXPECT_TRUE(first.isDirty());
    order->deperform();
    EXPECT_EQ(first.order(), 1);
    EXPECT_EQ(second.order(), 2);
    EXPECT_FALSE(first.isDirty()) << "a clean object is clean again";
    EXPECT_TRUE(second.isDirty());

    // The flag alone as an edit: first is clean at this point, so perform has something to change
    // and deperform something to give back.
    std::unique_ptr<KvUndoObject> dirty(KvObjectUndo::createSetDirtyUndo(&first));
    dirty->perform();
    EXPECT_TRUE(first.isDirty());
    dirty->deperform();
    EXPECT_FALSE(first.isDirty());
}

// Follows who owns an added part. While the add is performed the part belongs to the model; once
// it is undone the part belongs to the undo, and deleting the undo frees it.
TEST(ModelUndo, AnAddedPartIsDetachedOnUndoAndFreedWithTheUndo)
{
    EditScope scope;
    PartChain chain;
    auto* part = new KvPart;
    part->setName("d");
    auto* add = KvModelUndo::createAddPartUndo(&chain.model, chain.a, part, KvNodeOffset::cbtm);
    add->perform();
    EXPECT_EQ(chain.model.findPart("d"), part);
    add->deperform();
    EXPECT_EQ(chain.model.findPart("d"), nullptr);
    delete add; // frees the detached part (ASan checks)

    auto* kept = new KvPart;
    kept->setName("e");
    // The opposite case: this undo is deleted while performed, so it must leave the part alone.
    // Freeing it would leave the model with a dangling pointer.
    auto* performed = KvModelUndo::createAddPartUndo(&chain.model, nullptr, kept, KvNodeOffset::cbtm);
    performed->perform();
    delete performed;
    EXPECT_EQ(chain.model.findPart("e"), kept) << "a performed add leaves the part in the model";
}

// Stands in for the editor's views and records what the edits ask of them: counts for the tag list
// and settings, and the objects themselves for the project tree.
class ProjectPort : public KvEditorViewPort {
public:
    void updateCellTagList(const std::vector<KvTag>* tags) override
    {
        ++tagLists;
        lastTags = tags;
    }
    void updateProjectSettings(KvProject*) override { ++settings; }
    void projectTreeAddObject(KvObject*, KvObject* added) override { addedItems.push_back(added); }
    void projectTreeRemoveObject(KvObject*, KvObject* removed) override
    {
        removedItems.push_back(removed);
    }
    int tagLists = 0;
    // Holds the address passed in, not a copy, so a test can check that the views get the
    // project's own list.
    const std::vector<KvTag>* lastTags = nullptr;
    int settings = 0;
    std::vector<KvObject*> addedItems;
    std::vector<KvObject*> removedItems;
};

TEST(ProjectUndo, CellTagsAndSettingsChangeAndComeBack)
{
    EditScope scope;
    LoadedPack p;
    ASSERT_TRUE(p.loaded);
    ProjectPort port;
    // Declared after the port and so destroyed before it, while the port still exists.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvProject* project = p.project.get();
    gController.SetCurrentProject(project, true);
    // The tag list has to update even without a current cell map, so that case is set up here.
    project->setCurrentCellMap(nullptr);
    const std::vector<KvTag> before = project->settings().cellTags;
    std::vector<KvTag> tags = before;
    tags.emplace_back();
    gModelController.performAction_(project, KvProjectUndo::createCellTagChangeUndo(project, tags));
    EXPECT_EQ(project->settings().cellTags.size(), before.size() + 1);
    EXPECT_EQ(port.tagLists, 1) << "the tag list updates with no cell map current";
    EXPECT_EQ(port.lastTags, &project->settings().cellTags);

    // A changed copy of the settings is handed over. The tags were edited before it was taken, so
    // it carries the added tag and the settings edit doesn't drop it.
    KvProjectSettings settings = project->settings();
    settings.intergerizeAttrXYPosValue = !settings.intergerizeAttrXYPosValue;
    gModelController.performAction_(project,
                                     KvProjectUndo::createChangeProjectSettingsUndo(project, settings));
    EXPECT_EQ(project->settings().intergerizeAttrXYPosValue, settings.intergerizeAttrXYPosValue);
    EXPECT_EQ(port.settings, 1);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(project);
    // Undo runs backwards: first the settings flip, then the tag. Both edits were performed on the
    // project, so they share its buffer.
    ASSERT_TRUE(buffer->undo());
    EXPECT_NE(project->settings().intergerizeAttrXYPosValue, settings.intergerizeAttrXYPosValue);
    ASSERT_TRUE(buffer->undo());
    EXPECT_EQ(project->settings().cellTags.size(), before.size());
    // Done while p still holds the project, so the controller isn't left pointing at a destroyed
    // one.
    gController.SetCurrentProject(nullptr, true);
}

// An image resource lives as long as a list entry needs it. The test adds an entry, removes it,
// then undoes both steps, and looks the image up by path after each.
TEST(TextureListUndo, TheOnlyEntryOfAnImageTakesTheImageResourceWithIt)
{
    EditScope scope;
    LoadedPack p;
    ASSERT_TRUE(p.loaded);
    ProjectPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvProject* project = p.project.get();
    const std::string path = p.dir + "/other.png";
    // A copy under a new name gives a loadable image with an entry of its own, apart from the
    // sheet the pack already uses.
    std::filesystem::copy_file(p.dir + "/sheet.png", path);
    KvTextureList& list = project->textureList();
    TextureInfo* entry = list.newTextureInfo(path, nullptr);
    gModelController.performAction_(&list, KvTextureListUndo::createAddTextureToList(&list, entry));
    ASSERT_TRUE(entry->image);
    KvObject* image = entry->image;
    EXPECT_EQ(project->getResourceAbsPath(path), image);
    EXPECT_EQ(port.addedItems.back(), entry);

    gModelController.performAction_(&list,
                                     KvTextureListUndo::createRemoveTextureFromList(&list, entry));
    EXPECT_EQ(project->getResourceAbsPath(path), nullptr) << "the image resource went with its entry";
    // The empty check comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(list.files.empty() || list.files.back() != entry);
    EXPECT_EQ(port.removedItems.back(), entry);

    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&list);
    ASSERT_TRUE(buffer->undo());
    ASSERT_TRUE(entry->image);
    // Compared with the pointer the entry holds now. The earlier image pointer isn't used after
    // the removal, as the undo may supply a different object.
    EXPECT_EQ(project->getResourceAbsPath(path), entry->image) << "undo adds an image for the path";
    // This undoes the first edit, the add, so the image has to go once more.
    ASSERT_TRUE(buffer->undo());
    EXPECT_EQ(project->getResourceAbsPath(path), nullptr);
    buffer->clear(); // the entry, out of the list, goes with its undo (ASan checks)
}

} // namespace
