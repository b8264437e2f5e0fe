// Drops on the time line, each one undo step: templates from the template panel (parts into
// the tree, keys onto the chart), cells and animations from the lists (parts under the row,
// cell keys on the chart), the tree's own part drag and the chart's key drag. Payloads from
// no drag of this process, or naming nothing of the project, are refused.
#include "panelfixture.h"

#include "dragtest.h"

#include "views/cellmap/celllistwidget.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/templates/tmplate.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/mime/mimetype.h"

#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

using namespace timelinetest;

namespace {

// Builds one linear X key for a template. Each call allocates a fresh key and value, so no two
// templates or key lists ever point at the same object.
TimeKindValue* decimalKey(int time, float x)
{
    auto* k = new TimeKindValue;
    k->time = time;
    k->ipType = KvInterpolationType::linear;
    k->kind = K::POSX;
    // The value object has to be of the type its kind stands for: a POSX value is a float here, as
    // in the other templates these tests build.
    k->value = new KvTAttrValue<float>(x);
    return k;
}

// Holds one template of each sort, so a test picks the payload and the widget and reads back what
// the entry and the drop answered. Nothing sends a move event here: the template tests judge the
// entry and the drop alone.
class TimelineDrops : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        // The panel and the scene come from the base fixture, so its set-up has to run before the
        // lines below use them.
        TimelinePanelFixture::SetUp();
        body = scene.add("body");
        // Rows are laid out from the part tree as it stands at this call, so body must be in the
        // tree first. Otherwise cell(body, n) has no row to aim at.
        panel->Rebuild(scene.walk);
        // The editor enables the panel once an animation is current.
        panel->SetEnabled(true);
        // The name has to be set before a drag starts, because each QDrag below gives this widget
        // as its source. The list tests further down show a cell from an unnamed source being
        // refused.
        source.setObjectName(QStringLiteral("listWidget"));

        KvPart arm;
        arm.setName("arm");
        // An empty key list and insertPart make this a template of parts alone, the sort the tree
        // takes and the chart refuses.
        parts.insertPart(new KvTmplate::Data(&arm, {}));
        KvPart captured;
        captured.setName("captured");
        // The times 12 and 14 do not start at zero on purpose of the check: only their distance
        // may survive a drop. Dropped at frame 5, 12 becomes 5 + (12 - 12) = 5 and 14 becomes 5 +
        // (14 - 12) = 7.
        keys.insertAttr(new KvTmplate::Data(&captured, {decimalKey(12, 1.0f), decimalKey(14, 2.0f)}));
    }

    // The defaults all read as a refusal, so a drag whose events were never sent looks just like a
    // refused one. That is why dragBytes also checks that the drag ran.
    struct Answer {
        bool entered = false;
        Qt::DropAction enterAction = Qt::IgnoreAction;
        bool dropped = false;
        Qt::DropAction dropAction = Qt::IgnoreAction;
    };

    // Drags the template's payload from the stand-in panel list onto the widget at the point.
    Answer drag(const KvTmplate& t, QWidget* onto, QPoint point)
    {
        QByteArray bytes;
        EXPECT_TRUE(t.toBytes(bytes));
        return dragBytes(bytes, onto, point);
    }
    // Takes raw bytes rather than a template, so a test can also send a payload whose template no
    // longer exists. The point is in the coordinates of the widget that receives the events.
    Answer dragBytes(const QByteArray& bytes, QWidget* onto, QPoint point)
    {
        Answer answer;
        auto* mime = new QMimeData;
        mime->setData(KvMimeType::Tmplate, bytes);
        // setMimeData hands the mime data to the drag, and Qt disposes of the drag itself once it
        // has ended, so neither is deleted here. Both are still alive while the second callback
        // runs.
        auto* drag = new QDrag(&source);
        drag->setMimeData(mime);
        // exec blocks until the drag ends, so the events have to be sent from the second callback,
        // while it runs. Only then does Qt report the source widget to the code that handles them.
        const bool ran = kvtest::duringDrag([&] { drag->exec(Qt::CopyAction | Qt::MoveAction); },
                                            [&] {
                                                QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, mime,
                                                                      Qt::LeftButton, Qt::NoModifier);
                                                QCoreApplication::sendEvent(onto, &enter);
                                                answer.entered = enter.isAccepted();
                                                answer.enterAction = enter.dropAction();
                                                QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, mime,
                                                                Qt::LeftButton, Qt::NoModifier);
                                                // Starts from "not accepted", so a widget that does
                                                // nothing with the drop counts as refusing it and
                                                // only a deliberate accept reads as dropped.
                                                drop.setAccepted(false);
                                                QCoreApplication::sendEvent(onto, &drop);
                                                answer.dropped = drop.isAccepted();
                                                answer.dropAction = drop.dropAction();
                                            });
        // Without this check every test that expects a refusal would pass on the default Answer
        // even if no drag had started.
        EXPECT_TRUE(ran) << "no drag could be started";
        return answer;
    }

    KvPart* body = nullptr;
    QWidget source;
    // Both templates are members because a payload is honoured only while the template it names is
    // alive. As members they outlast each drag a test makes.
    KvTmplate parts{nullptr};
    KvTmplate keys{nullptr};
};

// Gives the key times of one attribute in the order of the key list. A part without an animation,
// a missing list and an empty list all give an empty vector, so a check after an undo does not
// depend on which of the three is left behind.
std::vector<int> keyTimes(KvAnimation* animation, KvPart* part, K kind)
{
    std::vector<int> out;
    const KvPartAnime* anime = animation->anime(part);
    if (!anime)
        return out;
    const auto it = anime->attrKeyListDic().find(kind);
    if (it != anime->attrKeyListDic().end())
        for (const auto& [time, key] : it->second->keyframeDic())
            out.push_back(time);
    return out;
}

} // namespace

// Follows one drop all the way: accepted as a copy, a child made under the row, the marks cleared
// and the child gone after a single undo.
TEST_F(TimelineDrops, ATemplateOfPartsDroppedOnARowBecomesItsChildrenInOneUndoStep)
{
    const Answer answer = drag(parts, panel->treeWidget(), cell(body, 0));
    EXPECT_TRUE(answer.entered);
    // Both copy and move were offered. The template stays in its list after the drop, so copy is
    // the action to report, at the entry as well as at the drop.
    EXPECT_EQ(answer.enterAction, Qt::CopyAction);
    EXPECT_TRUE(answer.dropped);
    EXPECT_EQ(answer.dropAction, Qt::CopyAction);
    ASSERT_NE(body->firstChild(), nullptr);
    EXPECT_EQ(static_cast<KvPart*>(body->firstChild())->name(), "arm");
    // The drop has to take back the target and the indicator it was shown with, or the tree would
    // go on painting a mark after the drag has ended.
    EXPECT_EQ(panel->dropTarget(), nullptr);
    EXPECT_FALSE(panel->treeDropIndicator());
    // undo() gives false when there is no step to take back, so this also proves that the drop
    // recorded one. The next line would say nothing if it had failed.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(body->firstChild(), nullptr) << "one undo step";

    // Over the chart a template of parts is refused.
    const Answer chart = drag(parts, panel->chartWidget(), cell(body, 3));
    EXPECT_FALSE(chart.entered);
    EXPECT_FALSE(chart.dropped);
}

// The mirror of the test above: the same two widgets with a template of keys, so the answers
// change places.
TEST_F(TimelineDrops, ATemplateOfKeysIsRefusedOverTheTreeAndLandsAtTheChartCell)
{
    const Answer tree = drag(keys, panel->treeWidget(), cell(body, 0));
    EXPECT_FALSE(tree.entered);
    EXPECT_FALSE(tree.dropped);
    // A refused drop must leave the tree as it was, with not even an empty part made for the
    // template's captured part.
    EXPECT_EQ(body->firstChild(), nullptr);

    const Answer chart = drag(keys, panel->chartWidget(), cell(body, 5));
    EXPECT_TRUE(chart.entered);
    EXPECT_EQ(chart.enterAction, Qt::CopyAction);
    EXPECT_TRUE(chart.dropped);
    // The earliest key lands on the column under the pointer and the rest keep their distance: 12
    // and 14 dropped at frame 5 give 5 and 7.
    EXPECT_EQ(keyTimes(scene.walk, body, K::POSX), (std::vector<int>{5, 7}));
    // -1 means that no column is marked, the state the chart must return to after a drop.
    EXPECT_EQ(panel->dropFrame(), -1);
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, body, K::POSX).empty()) << "one undo step";
}

TEST_F(TimelineDrops, APayloadNamingNoLiveTemplateIsRefusedEverywhere)
{
    QByteArray bytes;
    {
        // This template lives only inside the block. The bytes are taken while it exists and sent
        // after its destructor has run, so they are well formed but name a template that is gone.
        KvTmplate gone(nullptr);
        KvPart arm;
        arm.setName("arm");
        gone.insertPart(new KvTmplate::Data(&arm, {}));
        ASSERT_TRUE(gone.toBytes(bytes));
    }
    // Both widgets are tried because the tree would take a live template of parts. A refusal by
    // the chart alone would not show that the dead template was noticed.
    for (QWidget* onto : {panel->treeWidget(), panel->chartWidget()}) {
        const Answer answer = dragBytes(bytes, onto, cell(body, 2));
        EXPECT_FALSE(answer.entered);
        EXPECT_FALSE(answer.dropped);
    }
    EXPECT_EQ(body->firstChild(), nullptr);
    EXPECT_TRUE(keyTimes(scene.walk, body, K::POSX).empty());
}

// ---- cells, animations, the tree's own part drag and the chart's key drag

namespace {

// The first 64-bit value of a payload as the lists write it: an address, then a second field.
QByteArray addressPayload(const void* address)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes two 8-byte big-endian numbers, 16 bytes in all. The cast by way of
    // intptr_t gives the same layout whatever the pointer size: address 0x10 becomes seven zero
    // bytes and then 0x10, followed by eight zero bytes.
    out << static_cast<qint64>(reinterpret_cast<intptr_t>(address)) << qint64(0);
    return bytes;
}

// Names the direct children in sibling order. Grandchildren are left out, so a part that moved up
// or down a level shows as a changed list.
std::vector<std::string> childNames(KvPart* parent)
{
    std::vector<std::string> names;
    for (KvNode* p = parent->firstChild(); p; p = p->nextSibling())
        names.push_back(static_cast<KvPart*>(p)->name());
    return names;
}

// Sets up a project with one plain and one mesh cell and two rows of different types: body, which
// takes cells, and bone, which does not. Payloads here carry the address of a cell or animation
// instead of a template.
class TimelineListDrops : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        TimelinePanelFixture::SetUp();
        body = scene.add("body");
        // An armature part has no cell attribute and takes none of the dropped parts, so its row
        // stands for the refusing case in the tests below.
        bone = scene.add("bone", nullptr, KvPartType::armature);
        map = new KvCellMap;
        map->filePath = "sheet.kvce";
        map->setName("sheet");
        // Payload addresses are looked up among the project's objects. Without this map in the
        // project both cells would be addresses that no cell has, and every drop would be refused.
        ASSERT_TRUE(scene.project.addResource(map));
        plain = new KvCell;
        plain->setName("face");
        map->addCell(plain);
        mesh = new KvCell;
        mesh->setName("cloth");
        // The flag alone decides what a drop in the tree makes of the cell: a mesh part instead of
        // a normal one.
        mesh->ismesh = true;
        map->addCell(mesh);
        scene.project.setCurrentCellMap(map);
        panel->Rebuild(scene.walk);
        panel->SetEnabled(true);
        // The same object name as the box inside the cell list, which a test below checks. The
        // widget is still no cell list, so it has no selection to key.
        listBox.setObjectName(QStringLiteral("ListBox"));
    }

    // Adds what the move event answered to the entry and the drop. target and position are the
    // panel's marks as they stood between the move and the drop.
    struct Answer {
        bool entered = false;
        bool moved = false;
        Qt::DropAction moveAction = Qt::IgnoreAction;
        TKVItem* target = nullptr;
        int position = -1;
        bool dropped = false;
    };

    // Sends the entry, a move and the drop at the point, as Qt delivers them.
    static Answer send(QWidget* onto, const QMimeData* mime, QPoint point,
                       Qt::KeyboardModifiers mods = Qt::NoModifier, const TFrameControlFloatingWidget* panel = nullptr)
    {
        Answer answer;
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(onto, &enter);
        answer.entered = enter.isAccepted();
        QDragMoveEvent move(point, actions, mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(onto, &move);
        answer.moved = move.isAccepted();
        answer.moveAction = move.dropAction();
        // Read before the drop is sent, because the drop clears the marks. The function is static,
        // so the panel comes in as an argument that hides the member; with null, target and
        // position keep their defaults.
        if (panel) {
            answer.target = panel->dropTarget();
            answer.position = panel->dropPosition();
        }
        QDropEvent drop(QPointF(point), actions, mime, Qt::LeftButton, mods);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(onto, &drop);
        answer.dropped = drop.isAccepted();
        return answer;
    }

    // The payload dragged from the source object, or with no drag running when source is null.
    Answer drag(QObject* from, const QString& type, const QByteArray& data, QWidget* onto, QPoint point)
    {
        auto* mime = new QMimeData;
        mime->setData(type, data);
        // With no QDrag running Qt has no source widget to report, as for a drag that comes from
        // another program. No drag has taken over the mime data either, so this branch deletes it,
        // while in the other one setMimeData passes it on.
        if (!from) {
            const Answer answer = send(onto, mime, point, Qt::NoModifier, panel);
            delete mime;
            return answer;
        }
        Answer answer;
        auto* qdrag = new QDrag(from);
        qdrag->setMimeData(mime);
        // The events are sent inside exec and the answer is carried out by reference. If the drag
        // did not start, the answer would stay at its refusing defaults, so that is checked on its
        // own.
        EXPECT_TRUE(kvtest::duringDrag([&] { qdrag->exec(Qt::CopyAction | Qt::MoveAction); },
                                       [&] { answer = send(onto, mime, point, Qt::NoModifier, panel); }));
        return answer;
    }

    // Walks the sibling chain to its end. Gives null for a part without children.
    KvPart* lastChild(KvPart* parent) const
    {
        KvPart* last = nullptr;
        for (KvPart* p = static_cast<KvPart*>(parent->firstChild()); p; p = static_cast<KvPart*>(p->nextSibling()))
            last = p;
        return last;
    }

    KvPart* body = nullptr;
    KvPart* bone = nullptr;
    KvCellMap* map = nullptr;
    KvCell* plain = nullptr;
    KvCell* mesh = nullptr;
    QWidget listBox;
};

} // namespace

TEST_F(TimelineListDrops, PayloadsWithoutASourceOrNamingNothingOfTheProjectAreRefusedEverywhere)
{
    // An address no object of the project has: following it would crash.
    const auto* bogus = reinterpret_cast<const void*>(intptr_t(0x10));
    QWidget unnamed;
    // Each case breaks one condition and keeps the others valid. A null source selects the branch
    // without a drag; the last two cases send an address that does exist, but under the type of
    // the other kind of object.
    struct Case {
        const char* what;
        QObject* from;
        QString type;
        const void* address;
    } cases[] = {
        {"a cell from no drag of this process", nullptr, KvMimeType::Cell, plain},
        {"an animation from no drag of this process", nullptr, KvMimeType::Instance, scene.walk},
        {"a cell from an unnamed source", &unnamed, KvMimeType::Cell, plain},
        {"an address no cell has", &listBox, KvMimeType::Cell, bogus},
        {"an address no animation has", &listBox, KvMimeType::Instance, bogus},
        {"an animation sent as a cell", &listBox, KvMimeType::Cell, scene.walk},
        {"a cell sent as an animation", &listBox, KvMimeType::Instance, plain},
    };
    // Seven cases on two widgets make 14 refused drops. They share one scene, so the checks after
    // the loop cover all of them together.
    for (const Case& c : cases) {
        for (QWidget* onto : {panel->treeWidget(), panel->chartWidget()}) {
            const Answer answer = drag(c.from, c.type, addressPayload(c.address), onto, cell(body, 2));
            EXPECT_FALSE(answer.moved) << c.what;
            EXPECT_FALSE(answer.dropped) << c.what;
            EXPECT_EQ(answer.target, nullptr) << c.what;
        }
    }
    EXPECT_EQ(body->firstChild(), nullptr);
    // A null part animation is a stricter result than an empty key list: the refused drops did not
    // even create the container for keys.
    EXPECT_EQ(scene.walk->anime(body), nullptr) << "no cell key either";
    // A refused drop must not leave an empty undo step either, or the user's next undo would seem
    // to do nothing.
    EXPECT_FALSE(undo()->undo()) << "nothing to undo";
}

TEST_F(TimelineListDrops, CellsAndAnimationsFromAListMakePartsAsTheRowsLastChildInOneUndoStep)
{
    // Gives body a child beforehand, so that "last child" can be told from "first child". The rows
    // were laid out in SetUp, before this part existed, hence the second Rebuild.
    scene.add("first", body);
    panel->Rebuild(scene.walk);
    struct Case {
        const char* what;
        QString type;
        const void* address;
        std::string name;
        KvPartType partType;
    } cases[] = {
        {"a plain cell", KvMimeType::Cell, plain, "face", KvPartType::normal},
        {"a mesh cell", KvMimeType::Cell, mesh, "cloth", KvPartType::mesh},
        // A dropped animation's part is named pack_animation while that name is free.
        {"an animation", KvMimeType::Instance, scene.walk, "hero_walk", KvPartType::instance},
    };
    for (const Case& c : cases) {
        const Answer answer = drag(&listBox, c.type, addressPayload(c.address), panel->treeWidget(), cell(body, 0));
        EXPECT_TRUE(answer.moved) << c.what;
        EXPECT_EQ(answer.moveAction, Qt::CopyAction) << c.what;
        EXPECT_EQ(answer.target, rowOf(body)) << c.what;
        // Position 1 means onto the row itself, and the new part then goes behind the children
        // already there: first, then face.
        EXPECT_EQ(answer.position, 1) << c.what;
        EXPECT_TRUE(answer.dropped) << c.what;
        KvPart* made = lastChild(body);
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_EQ(made->name(), c.name) << c.what;
        EXPECT_EQ(made->type, c.partType) << c.what;
        EXPECT_EQ(childNames(body), (std::vector<std::string>{"first", c.name})) << c.what;
        if (c.partType == KvPartType::instance) {
            // The part only refers to the dropped animation, so the very same object is expected
            // and not one with an equal name.
            EXPECT_EQ(made->getRefAnime_(), scene.walk);
        }
        EXPECT_FALSE(panel->treeDropIndicator());
        EXPECT_EQ(panel->dropTarget(), nullptr);
        // Each case takes its drop back and lays the rows out again, so the next one starts from
        // the single child and its new part can again have the first free name.
        ASSERT_TRUE(undo()->undo()) << c.what;
        EXPECT_EQ(childNames(body), std::vector<std::string>{"first"}) << c.what << ": one undo step";
        panel->Rebuild(scene.walk);
    }
}

TEST_F(TimelineListDrops, ASecondDropOfTheSameAnimationTakesTheNextFreeName)
{
    panel->Rebuild(scene.walk);
    // Nothing is undone between the two rounds. The first part keeps hero_walk, so that name is
    // taken when the second drop looks for one and it gets hero_walk_1.
    for (const char* wanted : {"hero_walk", "hero_walk_1"}) {
        const Answer answer =
            drag(&listBox, KvMimeType::Instance, addressPayload(scene.walk), panel->treeWidget(), cell(body, 0));
        ASSERT_TRUE(answer.dropped) << wanted;
        KvPart* made = lastChild(body);
        ASSERT_NE(made, nullptr) << wanted;
        EXPECT_EQ(made->name(), wanted);
        panel->Rebuild(scene.walk);
    }
}

// Refusal by row is shown twice: once through the type of the target part, once through a feature
// the project lacks. In both cases no target is marked during the move, and the drop follows that.
TEST_F(TimelineListDrops, ARowWhoseTypeForbidsThePartGetsNoTargetAndTheDropMakesNothing)
{
    // A bone takes no plain part, mesh or instance outside setup mode.
    for (const void* address : {static_cast<const void*>(plain), static_cast<const void*>(mesh)}) {
        const Answer answer = drag(&listBox, KvMimeType::Cell, addressPayload(address), panel->treeWidget(), cell(bone, 0));
        EXPECT_EQ(answer.target, nullptr);
        EXPECT_FALSE(answer.dropped);
    }
    const Answer instance =
        drag(&listBox, KvMimeType::Instance, addressPayload(scene.walk), panel->treeWidget(), cell(bone, 0));
    EXPECT_EQ(instance.target, nullptr);
    EXPECT_FALSE(instance.dropped);
    // Checked once after all three drops, as any of them would have left a child here.
    EXPECT_EQ(bone->firstChild(), nullptr);

    // A player without meshes: a mesh cell finds no row, where a plain cell still does.
    scene.project.settings().availableFeatures.erase("mesh");
    // The same drop on the same row succeeds while the mesh feature is there, so the missing
    // feature is what takes the target away.
    const Answer meshDrop = drag(&listBox, KvMimeType::Cell, addressPayload(mesh), panel->treeWidget(), cell(body, 0));
    EXPECT_EQ(meshDrop.target, nullptr);
    EXPECT_FALSE(meshDrop.dropped);
    EXPECT_EQ(body->firstChild(), nullptr);
    // The control for the mesh drop: body still takes a plain cell, so its row has not become
    // closed to drops as a whole.
    const Answer plainDrop = drag(&listBox, KvMimeType::Cell, addressPayload(plain), panel->treeWidget(), cell(body, 0));
    EXPECT_TRUE(plainDrop.dropped);
    ASSERT_NE(body->firstChild(), nullptr);
    EXPECT_EQ(static_cast<KvPart*>(body->firstChild())->type, KvPartType::normal);
}

TEST_F(TimelineListDrops, ACellOnTheChartIsAcceptedAtEntryButRefusedWhileMovingOverARowThatTakesNoCell)
{
    // A bone has no cell attribute.
    ASSERT_FALSE(KvCanSetAttribute(KvPartType::armature, KvAttributeKind::CELL));
    const Answer answer = drag(&listBox, KvMimeType::Cell, addressPayload(plain), panel->chartWidget(), cell(bone, 3));
    // The entry looks at the payload alone, since the pointer can still go on to a row that takes
    // cells. The row under it is judged at the move and again at the drop.
    EXPECT_TRUE(answer.entered);
    EXPECT_FALSE(answer.moved);
    EXPECT_FALSE(answer.dropped);
    EXPECT_EQ(scene.walk->anime(bone), nullptr);
}

// The source carries the cell list's object name but is a bare widget without a selection, so the
// cell named by the payload is the one that gets keyed.
TEST_F(TimelineListDrops, ACellFromAnotherListKeysTheDraggedCellFromTheFrameOn)
{
    const Answer answer = drag(&listBox, KvMimeType::Cell, addressPayload(mesh), panel->chartWidget(), cell(body, 4));
    EXPECT_TRUE(answer.moved);
    EXPECT_TRUE(answer.dropped);
    EXPECT_EQ(keyTimes(scene.walk, body, K::CELL), std::vector<int>{4});
    const KvKeyframe* key = scene.walk->anime(body)->keyframes(K::CELL)->equalKey(4);
    ASSERT_NE(key, nullptr);
    // Compares the pointer, so the key must hold the dragged cell itself and not just one of the
    // same name.
    EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell(), mesh);
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, body, K::CELL).empty()) << "one undo step";
}

// Uses a real cell list as the source. The payload still names a single cell, but the number of
// keys follows the list's selection.
TEST_F(TimelineListDrops, ACellFromTheCellListKeysItsSelectedCellsFromTheFrameOn)
{
    celllistWidget list;
    list.Rebuild(map);
    KvSimpleListWidget* box = list.listBox();
    ASSERT_EQ(box->count(), 2);
    ASSERT_EQ(box->objectName(), QStringLiteral("ListBox"));
    // Clears whatever selection the list has after its Rebuild, so the two rows chosen next are
    // the whole of it.
    box->clearSelection();
    for (int row = 0; row < 2; ++row)
        box->item(row)->setSelected(true);
    const std::vector<KvCell*> selected = list.selectedCells();
    ASSERT_EQ(selected.size(), 2u);

    // The payload names the first; the list's selection is what gets keyed.
    const Answer answer = drag(box, KvMimeType::Cell, addressPayload(selected[0]), panel->chartWidget(), cell(body, 3));
    EXPECT_TRUE(answer.dropped);
    EXPECT_EQ(keyTimes(scene.walk, body, K::CELL), (std::vector<int>{3, 4}));
    const KvAttrKeyList* keys = scene.walk->anime(body)->keyframes(K::CELL);
    // The keys follow the order of selectedCells(): entry 0 goes to the drop frame 3 and entry 1
    // to frame 4.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(keys->equalKey(3 + i)->value)->value.cell(),
                  selected[size_t(i)]);
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, body, K::CELL).empty()) << "one undo step";
}

namespace {

// Works on the tree a (with child a1), b, c. The part drags start with real mouse events on the
// tree; the treeDragExec hook takes the place of the drag's exec call, so the test can send the
// drop events while it runs.
class TimelineOwnDrags : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        TimelinePanelFixture::SetUp();
        a = scene.add("a");
        a1 = scene.add("a1", a);
        b = scene.add("b");
        c = scene.add("c");
        panel->Rebuild(scene.walk);
        panel->SetEnabled(true);
    }
    void TearDown() override
    {
        // The hooks set by the tests capture their locals by reference. An ASSERT that fails
        // leaves a test early, so the hook is removed here as well, before the panel could call it
        // again.
        panel->treeDragExec = nullptr;
        TimelinePanelFixture::TearDown();
    }

    QWidget* tree() const { return panel->treeWidget(); }
    QWidget* chart() const { return panel->chartWidget(); }
    // The row's top edge in the tree, the tree scrolled to its top.
    int top(KvPart* part) const { return rowOf(part)->treeRect.top(); }
    // Finds the title by asking the hit test, pixel by pixel from the left at the row's own
    // height, so it does not depend on indent or button sizes. If no pixel matches, it records a
    // failure and gives (0, 0).
    QPoint titleOf(KvPart* part) const
    {
        const int y = cell(part, 0).y();
        for (int x = 0; x < tree()->width(); ++x) {
            TKVItemFromPointResult hit;
            if (panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == rowOf(part) && hit.onTitle)
                return QPoint(x, y);
        }
        ADD_FAILURE() << "no title on " << part->name();
        return {};
    }

    // drags counts how often the press and move really started a drag. With 0 the other two fields
    // are only defaults and say nothing about the drop.
    struct Drop {
        int position = -1;
        bool dropped = false;
        int drags = 0;
    };
    // Presses the part's title, selects the extra rows, and drags to the point: the drag's
    // own loop runs with the tree's entry, move and drop sent inside it.
    Drop dragParts(KvPart* pressed, std::initializer_list<KvPart*> alsoSelected, QPoint to)
    {
        Drop out;
        // Captures out and to by reference, which holds because the hook is taken off again before
        // this method returns.
        panel->treeDragExec = [&](QDrag& drag) {
            ++out.drags;
            Qt::DropAction action = Qt::IgnoreAction;
            EXPECT_TRUE(kvtest::duringDrag([&] { action = drag.exec(Qt::CopyAction | Qt::MoveAction); }, [&] {
                const QMimeData* mime = drag.mimeData();
                QDragEnterEvent enter(to, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(tree(), &enter);
                QDragMoveEvent move(to, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(tree(), &move);
                // The position has to be read between the move, which sets it, and the drop, which
                // ends the drag.
                out.position = panel->dropPosition();
                QDropEvent drop(QPointF(to), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                drop.setAccepted(false);
                QCoreApplication::sendEvent(tree(), &drop);
                out.dropped = drop.isAccepted();
            }));
            // Hands exec's own result back, so the tree goes on as it would after running the drag
            // itself.
            return action;
        };
        const QPoint at = titleOf(pressed);
        QTest::mousePress(tree(), Qt::LeftButton, {}, at);
        // The extra rows are marked after the press, so nothing the press does to the selection
        // can take them out again.
        for (KvPart* p : alsoSelected)
            rowOf(p)->selected = true;
        // This move starts the drag, so the hook with its entry, move and drop runs to its end
        // inside this call. The release after it only ends the press.
        QTest::mouseMove(tree(), at + QPoint(0, 8));
        QTest::mouseRelease(tree(), Qt::LeftButton, {}, at + QPoint(0, 8));
        panel->treeDragExec = nullptr;
        return out;
    }
    static std::vector<std::string> names(KvPart* parent) { return childNames(parent); }

    KvPart* a = nullptr;
    KvPart* a1 = nullptr;
    KvPart* b = nullptr;
    KvPart* c = nullptr;
};

} // namespace

// Pins the borders between the drop zones of a row. Position 2 puts the part before the row, 4
// after it and 5 under it as the last child; the left or right half matters only from the sixth
// pixel on.
TEST_F(TimelineOwnDrags, APartDropFiveBelowARowsTopGoesBeforeItAndSixAfterItOrUnderIt)
{
    const std::vector<std::string> start{"a", "b", "c"};
    ASSERT_EQ(names(scene.root()), start);
    const int left = 10;
    const int right = tree()->width() - 10;
    struct Case {
        const char* what;
        KvPart* dragged;
        int dx;
        int dy; // below b's top
        int position;
        std::vector<std::string> rootAfter;
        std::vector<std::string> underB;
    } cases[] = {
        {"5 px: before b", c, left, 5, 2, {"a", "c", "b"}, {}},
        {"5 px on the right half: still before b", c, right, 5, 2, {"a", "c", "b"}, {}},
        {"6 px on the left half: after b", a, left, 6, 4, {"b", "a", "c"}, {}},
        {"6 px on the right half: b's last child", c, right, 6, 5, {"a", "b"}, {"c"}},
    };
    for (const Case& k : cases) {
        // With rows 20 pixels apart b's top is at 59 (root -1, a 19, a1 39), so y 64 still goes
        // before b and y 65 after or under it.
        const Drop drop = dragParts(k.dragged, {}, QPoint(k.dx, top(b) + k.dy));
        ASSERT_EQ(drop.drags, 1) << k.what;
        EXPECT_EQ(drop.position, k.position) << k.what;
        EXPECT_TRUE(drop.dropped) << k.what;
        EXPECT_EQ(names(scene.root()), k.rootAfter) << k.what;
        EXPECT_EQ(names(b), k.underB) << k.what;
        ASSERT_TRUE(undo()->undo()) << k.what;
        EXPECT_EQ(names(scene.root()), start) << k.what << ": one undo step";
        EXPECT_TRUE(names(b).empty()) << k.what;
        // Lays the rows out for the restored tree, so the next case measures b's top and finds the
        // title on current rows.
        panel->Rebuild(scene.walk);
    }
}

TEST_F(TimelineOwnDrags, BelowTheLastRowPartsGoLastUnderTheRootAndASelectedParentTakesItsChildAlong)
{
    // The largest bottom edge of the visible rows; ten pixels below it no row can be hit.
    int bottom = 0;
    for (TKVItem* row : panel->visibleRows())
        bottom = std::max(bottom, row->treeRect.bottom());
    const Drop last = dragParts(a, {}, QPoint(10, bottom + 10));
    // With no row under the pointer the position is 3, and the parts go behind the root's last
    // child.
    EXPECT_EQ(last.position, 3);
    EXPECT_TRUE(last.dropped);
    EXPECT_EQ(names(scene.root()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(names(a), std::vector<std::string>{"a1"});
    ASSERT_TRUE(undo()->undo());
    panel->Rebuild(scene.walk);

    // The parent and its child both selected: the parent moves and the child stays under it.
    const Drop both = dragParts(a, {a1}, QPoint(10, top(c) + 6));
    EXPECT_EQ(both.position, 4);
    EXPECT_TRUE(both.dropped);
    EXPECT_EQ(names(scene.root()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(names(a), std::vector<std::string>{"a1"});
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(names(scene.root()), (std::vector<std::string>{"a", "b", "c"})) << "one undo step";
    panel->Rebuild(scene.walk);

    // Into its own branch there is no target.
    const Drop inside = dragParts(a, {}, QPoint(10, top(a1) + 8));
    // a1 lies inside the dragged branch, and a part cannot go under or beside its own descendant
    // without cutting the branch off the tree. No position is offered, and a keeps its child.
    EXPECT_EQ(inside.position, -1);
    EXPECT_EQ(names(a), std::vector<std::string>{"a1"});
}

TEST_F(TimelineOwnDrags, TheTreesPartDragIsRefusedOnTheChartAndOtherViewsRowsFindNoTarget)
{
    // Both start as true, the opposite of what is expected, so the test fails if the events are
    // never sent.
    bool chartEntered = true, chartDropped = true;
    panel->treeDragExec = [&](QDrag& drag) {
        EXPECT_TRUE(kvtest::duringDrag([&] { drag.exec(Qt::CopyAction | Qt::MoveAction); }, [&] {
            const QMimeData* mime = drag.mimeData();
            const QPoint at = cell(b, 3);
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(chart(), &enter);
            chartEntered = enter.isAccepted();
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            drop.setAccepted(false);
            QCoreApplication::sendEvent(chart(), &drop);
            chartDropped = drop.isAccepted();
        }));
        // Reports that nothing was taken, in keeping with the refused drop, so the tree has no
        // finished move to deal with.
        return Qt::IgnoreAction;
    };
    const QPoint at = titleOf(a);
    QTest::mousePress(tree(), Qt::LeftButton, {}, at);
    QTest::mouseMove(tree(), at + QPoint(0, 8));
    QTest::mouseRelease(tree(), Qt::LeftButton, {}, at + QPoint(0, 8));
    // Taken off before the second half, which runs a drag of its own and must not reach the first
    // hook.
    panel->treeDragExec = nullptr;
    EXPECT_FALSE(chartEntered);
    EXPECT_FALSE(chartDropped);

    // A part row of another view carries the same text but is not the tree's own drag.
    QWidget partTree;
    partTree.setObjectName(QStringLiteral("treeWidget"));
    auto* mime = new QMimeData;
    mime->setData(KvMimeType::Part, QByteArray());
    mime->setText(QStringLiteral("BrixolKelvora7:hierarchy:PartDrag:"));
    auto* foreign = new QDrag(&partTree);
    foreign->setMimeData(mime);
    bool moved = true, dropped = true;
    // Gives the tree a selected row that it could move. Should it take the foreign drag for its
    // own, a would go behind c and the last check would show it.
    rowOf(a)->selected = true;
    EXPECT_TRUE(kvtest::duringDrag([&] { foreign->exec(Qt::CopyAction | Qt::MoveAction); }, [&] {
        const QPoint to(10, top(c) + 6);
        QDragEnterEvent enter(to, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree(), &enter);
        QDragMoveEvent move(to, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree(), &move);
        moved = move.isAccepted();
        QDropEvent drop(QPointF(to), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(tree(), &drop);
        dropped = drop.isAccepted();
    }));
    // Only the move and the drop are held to the refusal. The entry's answer is left open, since
    // no target is found until the pointer is over a row.
    EXPECT_FALSE(moved);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(names(scene.root()), (std::vector<std::string>{"a", "b", "c"}));
}

// The key drag of the chart: pressed on a key, dragged, dropped three frames later. Control
// and Alt go to the controller as its shift flags: the keys before, or after, the selection
// come along.
TEST_F(TimelineOwnDrags, AKeyDragDroppedThreeFramesLaterMovesTheSelectedKeysInOneUndoStep)
{
    // The pressed key goes from frame 2 to 5, a shift of 3. Alone it gives 0, 5, 6; with Control
    // the key at 0 shifts to 3 as well; with Alt the key at 6 shifts to 9.
    struct Case {
        const char* what;
        Qt::KeyboardModifiers mods;
        std::vector<int> after;
    } cases[] = {
        {"plain", Qt::NoModifier, {0, 5, 6}},
        {"Control: the keys before come along", Qt::ControlModifier, {3, 5, 6}},
        {"Alt: the keys after come along", Qt::AltModifier, {0, 5, 9}},
    };
    for (const Case& k : cases) {
        // The keys are made anew in each round, because the end of the round removes the part's
        // whole animation.
        for (int frame : {0, 2, 6})
            Scene::key(scene.walk, b, K::POSX, frame);
        panel->Rebuild(scene.walk);
        const std::vector<int> before = keyTimes(scene.walk, b, K::POSX);
        ASSERT_EQ(before, (std::vector<int>{0, 2, 6}));
        // The press selects the key at frame 2 and makes b the current part. The drop relies on
        // both, as the payload sent below says nothing about them.
        QTest::mousePress(chart(), Qt::LeftButton, {}, cell(b, 2));
        ASSERT_EQ(gController.getProject()->currentPart(), b);
        bool dropped = false;
        // -2 is neither a frame nor the -1 of "no column marked", so a callback that never ran
        // cannot be mistaken for either.
        int dropFrame = -2;
        // The chart has no hook for its drag: moving 12 pixels from the pressed key starts it, and
        // mouseMove returns only when it has ended. The events are sent in between.
        EXPECT_TRUE(kvtest::duringDrag([&] { QTest::mouseMove(chart(), cell(b, 2) + QPoint(12, 0)); }, [&] {
            QMimeData keys;
            // Only the type matters, the data is empty. What moves is the chart's own selection,
            // so an empty payload is enough to move the keys.
            keys.setData(KvMimeType::Time, QByteArray());
            const QPoint to = cell(b, 5);
            QDragEnterEvent enter(to, Qt::CopyAction | Qt::MoveAction, &keys, Qt::LeftButton, k.mods);
            QCoreApplication::sendEvent(chart(), &enter);
            QDragMoveEvent move(to, Qt::CopyAction | Qt::MoveAction, &keys, Qt::LeftButton, k.mods);
            QCoreApplication::sendEvent(chart(), &move);
            dropFrame = panel->dropFrame();
            QDropEvent drop(QPointF(to), Qt::CopyAction | Qt::MoveAction, &keys, Qt::LeftButton, k.mods);
            drop.setAccepted(false);
            QCoreApplication::sendEvent(chart(), &drop);
            dropped = drop.isAccepted();
        })) << k.what;
        QTest::mouseRelease(chart(), Qt::LeftButton, {}, cell(b, 5));
        EXPECT_EQ(dropFrame, 5) << k.what << ": the column under the pointer is marked";
        EXPECT_TRUE(dropped) << k.what;
        EXPECT_EQ(keyTimes(scene.walk, b, K::POSX), k.after) << k.what;
        ASSERT_TRUE(undo()->undo()) << k.what;
        EXPECT_EQ(keyTimes(scene.walk, b, K::POSX), before) << k.what << ": one undo step";
        // The undo brings the keys 0, 2 and 6 back. They are removed and the steps cleared, so the
        // next round starts from the same keys and its single undo cannot reach into this one.
        scene.walk->removePartAnime(b, true);
        undo()->clear();
    }
}
