// Node editing and the editor's own undo in the real window: what each operation does to the
// tree, the copy buffers, the tree limits and the history.
#include "effecteditortest.h"
#include "gui/tools/inputboxunit.h"

#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "support/shownboxes.h"
#include "support/wholefile.h"
#include "views/effecteditor/effecteditorpages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QTreeWidget>

using eetest::child;
using eetest::commandEnabled;
using eetest::runEditor;

namespace {

// Reads the first column, where a node stands as its name and kind, such as Emitter_1[Emitter];
// empty when nothing is current.
QString current(EffectEditorDialog& editor)
{
    return editor.tree()->currentItem() ? editor.tree()->currentItem()->text(0) : QString();
}

// Counts from zero: index 2 takes two steps and gives the third child. Past the last child it
// gives null, so a caller should be sure of the count first.
KvEffectNode* rootChild(KvEffectFile* file, int index)
{
    KvNode* c = file->model().root()->firstChild();
    while (c && index-- > 0)
        c = c->nextSibling();
    return static_cast<KvEffectNode*>(c);
}

// Counts direct children only; an emitter nested under a particle is left out.
int rootChildren(KvEffectFile* file)
{
    int n = 0;
    for (KvNode* c = file->model().root()->firstChild(); c; c = c->nextSibling())
        ++n;
    return n;
}

// Answers Rename's input box with a fixed name, once it shows; counts the boxes answered.
struct NameAnswer {
    // Make this before calling RenameObjectByTree: the box is modal, and the timer must already be
    // running to fire while it is open. The slot keeps this object's address, so the object must
    // stay where it was built.
    explicit NameAnswer(std::string answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, answer] {
            auto* box = qobject_cast<InputBoxUnit*>(QApplication::activeModalWidget());
            // No modal window yet, or one of another type: the next tick looks again.
            if (!box)
                return;
            // Stopped before the box is accepted, so one object answers a single box and asked
            // ends at 0 or 1.
            timer.stop();
            ++asked;
            box->lineEdit()->setText(QString::fromStdString(answer));
            box->accept();
        });
        timer.start();
    }
    QTimer timer;
    int asked = 0;
};

} // namespace

TEST(EffectNodeEditing, AddCopyPasteAndDuplicateMakeNumberedEmittersAndCurrentThem)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        EXPECT_EQ(current(editor), QStringLiteral("Emitter_2[Emitter]"));
        EXPECT_EQ(rootChild(p.file, 1)->firstChild()->name(), "Particle_2");
        EXPECT_EQ(editor.undoCount(), 1);

        KvEffectNode* first = rootChild(p.file, 0);
        // Set straight on the model, not through the editor, so these values add no undo step; the
        // pasted emitter must carry them.
        first->behavior()->blendType = 0;
        first->behavior()->cellName = "spark";
        first->behavior()->cellMapName = "fx.kvce";
        editor.setSelectItem("Emitter_1[Emitter]");
        editor.CopyObjectFromTree();
        ASSERT_NE(editor.copyBuffer(), nullptr);
        // Paste puts the emitter under the current node, so the root has to be current again after
        // the copy.
        editor.setSelectItem("root");
        editor.PasteObjectFromTree();
        EXPECT_EQ(current(editor), QStringLiteral("Emitter_3[Emitter]"));
        KvEffectNode* pasted = rootChild(p.file, 2);
        EXPECT_EQ(pasted->behavior()->blendType, 0);
        EXPECT_EQ(pasted->behavior()->cellName, "spark");
        editor.setSelectItem("Emitter_1[Emitter]");
        editor.DuplicateObjectFromTree();
        EXPECT_EQ(current(editor), QStringLiteral("Emitter_4[Emitter]"));
        // One step each for Add, Paste and Duplicate; Copy and the changes of selection add none.
        EXPECT_EQ(editor.undoCount(), 3);
        // Duplicate keeps what Paste inserts.
        EXPECT_EQ(editor.copyBuffer()->nodeName, "Emitter_1");
        ASSERT_NE(editor.duplicateBuffer(), nullptr);
    });
}

TEST(EffectNodeEditing, OperationsOnTheWrongNodeChangeNothingAndRecordNothing)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        editor.setSelectItem("root");
        editor.CopyObjectFromTree();
        EXPECT_EQ(editor.copyBuffer(), nullptr);
        // The buffer is still empty and the root is current, so none of these three calls has
        // anything it may work on.
        editor.PasteObjectFromTree();
        editor.DeleteObjectFromTree();
        editor.DuplicateObjectFromTree();
        editor.setSelectItem("Particle_1[Particle]");
        editor.CopyObjectFromTree();
        EXPECT_EQ(editor.copyBuffer(), nullptr);
        editor.DeleteObjectFromTree();
        editor.setSelectItem("Emitter_1[Emitter]");
        // An emitter cannot take another directly beneath it, so Add is refused with one current;
        // Paste also has an empty buffer.
        editor.AddEmitterToTree();
        editor.PasteObjectFromTree();
        EXPECT_EQ(rootChildren(p.file), 1);
        EXPECT_EQ(editor.undoCount(), 0);
        {
            // The box does open, as asked shows, but the node's own name given back is no change.
            // The block ends the timer before the next answer is set up.
            NameAnswer same("Emitter_1");
            editor.RenameObjectByTree();
            EXPECT_EQ(same.asked, 1);
        }
        {
            NameAnswer empty("");
            editor.RenameObjectByTree();
            EXPECT_EQ(empty.asked, 1);
        }
        EXPECT_EQ(editor.undoCount(), 0);
        editor.setSelectItem("root");
        // For the root only the unchanged history is checked, not whether a box came up.
        NameAnswer other("x");
        editor.RenameObjectByTree();
        EXPECT_EQ(editor.undoCount(), 0);
        editor.copyDataClear();
        EXPECT_EQ(editor.copyBuffer(), nullptr);
    });
    EXPECT_FALSE(p.file->isDirty());
}

TEST(EffectNodeEditing, TenEmittersUnderRootRefuseAddPasteAndDuplicateWithTheRootsName)
{
    eetest::EffectProject p;
    // Nine more beside the project's own emitter make ten, the most the root takes.
    for (int i = 0; i < 9; ++i)
        KvEffectModelController::AddEmmiterNode(p.file->model().root());
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // Answers each message box with Ok and keeps its text for the checks below.
        edittest::Boxes boxes(KvQueryResult_Ok);
        editor.setSelectItem("Emitter_1[Emitter]");
        editor.CopyObjectFromTree();
        editor.DuplicateObjectFromTree();
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        editor.PasteObjectFromTree();
        EXPECT_EQ(rootChildren(p.file), 10);
        EXPECT_EQ(editor.undoCount(), 0);
        // Duplicate, Add and Paste each show one box; Copy adds nothing to the tree and shows
        // none.
        ASSERT_EQ(boxes.shown.size(), 3u);
        // The text is compared letter for letter. It names the root for Duplicate too, although
        // Emitter_1 is current then, because the copy would go under the root.
        for (const auto& box : boxes.shown)
            EXPECT_EQ(box.text, "Cannot creaate an emitter under " + p.file->model().root()->name() + ".");
    });
}

TEST(EffectNodeEditing, EditsUndoneToTheStartSaveTheFileByteForByteAsBefore)
{
    eetest::EffectProject p;
    const std::string before = p.dir + "/before.kvee", after = p.dir + "/after.kvee";
    // Saved before the window opens, so the bytes are those of the file without any edit.
    ASSERT_TRUE(p.file->saveToFileIndependently(before));
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        // Add left the new emitter current, so this check mark and the rename below both fall on
        // it and not on Emitter_1.
        editor.listPage()->getItem(2)->setCheckState(Qt::Checked);
        {
            NameAnswer name("flame");
            editor.RenameObjectByTree();
            EXPECT_EQ(name.asked, 1);
        }
        EXPECT_EQ(current(editor), QStringLiteral("flame[Emitter]"));
        editor.setSelectItem("Emitter_1[Emitter]");
        editor.DeleteObjectFromTree();
        // Add, check mark, rename and delete: four kinds of edit, each one step, so undoing to the
        // start runs each kind backwards.
        ASSERT_EQ(editor.undoCount(), 4);
        EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("* ")));
        while (editor.undoPosition() > 0)
            editor.Undo();
        EXPECT_FALSE(commandEnabled("EffectEditorUndo"));
        EXPECT_TRUE(commandEnabled("EffectEditorRedo"));
        // Back at position 0 the title loses its star, although four steps can still be redone.
        EXPECT_FALSE(editor.windowTitle().startsWith(QStringLiteral("* ")));
        ASSERT_TRUE(p.file->saveToFileIndependently(after));
    });
    EXPECT_EQ(kvtest::readFile(before), kvtest::readFile(after));
    EXPECT_FALSE(p.file->isDirty());
}

TEST(EffectNodeEditing, UndoOfADeleteBringsTheEmitterBackWithEverythingBeneathItAndRedoDeletesAgain)
{
    eetest::EffectProject p;
    KvEffectNode* first = rootChild(p.file, 0);
    // Puts Emitter_2 under the first emitter's particle, so the undo has to bring back a subtree
    // two levels deep.
    KvEffectModelController::AddEmmiterNode(static_cast<KvEffectNode*>(first->firstChild()));
    static_cast<ParticleElementBasic*>(first->behavior()->getModuleDataByName("Basic"))->priority = 77;
    first->behavior()->getModuleDataByName("Gravity")->inUse = true;
    first->behavior()->blendType = 0;
    first->behavior()->cellName = "spark";
    first->behavior()->cellMapName = "fx.kvce";
    first->expanded = true;
    p.file->model().updateNodeList();
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        editor.setSelectItem("Emitter_1[Emitter]");
        editor.DeleteObjectFromTree();
        EXPECT_EQ(rootChildren(p.file), 0);
        editor.Undo();
        // Must hold before going on: with no child, rootChild gives null and the lines below would
        // read through it.
        ASSERT_EQ(rootChildren(p.file), 1);
        // Looked up afresh, since first was taken before the delete and need not be the node that
        // Undo puts back.
        KvEffectNode* back = rootChild(p.file, 0);
        EXPECT_EQ(back->name(), "Emitter_1");
        EXPECT_EQ(static_cast<ParticleElementBasic*>(back->behavior()->getModuleDataByName("Basic"))->priority, 77);
        EXPECT_TRUE(back->behavior()->getModuleDataByName("Gravity")->inUse);
        EXPECT_EQ(back->behavior()->blendType, 0);
        EXPECT_EQ(back->behavior()->cellName, "spark");
        EXPECT_EQ(back->behavior()->cellMapName, "fx.kvce");
        ASSERT_NE(back->firstChild()->firstChild(), nullptr);
        EXPECT_EQ(back->firstChild()->firstChild()->name(), "Emitter_2");
        EXPECT_EQ(current(editor), QStringLiteral("Emitter_1[Emitter]"));
        // The open state set on the node before the window was shown returns with it.
        EXPECT_TRUE(editor.tree()->currentItem()->isExpanded());
        EXPECT_EQ(editor.currentNode(), back);
        editor.Redo();
        EXPECT_EQ(rootChildren(p.file), 0);
    });
}

TEST(EffectNodeEditing, ANewEditAfterAnUndoDropsTheRedoAndTheFrameRateIsNeverUndone)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        // Add made its new emitter current, and Add does nothing on an emitter, so the root is
        // selected again each time.
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        editor.Undo();
        EXPECT_TRUE(commandEnabled("EffectEditorRedo"));
        editor.setSelectItem("root");
        editor.AddEmitterToTree();
        EXPECT_FALSE(commandEnabled("EffectEditorRedo"));
        // Two adds, one undone, then a third that takes the undone one's place: 2 steps, not 3.
        EXPECT_EQ(editor.undoCount(), 2);

        while (editor.undoPosition() > 0)
            editor.Undo();
        EXPECT_FALSE(editor.windowTitle().startsWith(QStringLiteral("* ")));
        // Done at position 0, with two steps to redo: the new rate must neither add a step nor
        // drop those two.
        child<QComboBox>(&editor, "PopFPS")->setCurrentIndex(1);
        EXPECT_EQ(p.file->model().fps, 60);
        EXPECT_EQ(editor.undoCount(), 2);
        EXPECT_EQ(editor.undoPosition(), 0);
        EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("* ")));
        // Redo and Undo lead back to position 0, where the star would go if only the history
        // counted; the rate change keeps the file marked as changed.
        editor.Redo();
        editor.Undo();
        EXPECT_EQ(p.file->model().fps, 60);
        EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("* ")));
    });
    EXPECT_TRUE(p.file->isDirty());
}
