// Templates dragged from the template panel onto the time line: parts into the tree under the
// row dropped on, keys onto the chart at the cell dropped on, each one undo step; a template
// of the wrong kind for the place, or from no live template, is refused.
#include "panelfixture.h"

#include "dragtest.h"

#include "edit/templates/tmplate.h"
#include "model/mime/mimetype.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

using namespace timelinetest;

namespace {

TimeKindValue* decimalKey(int time, float x)
{
    auto* k = new TimeKindValue;
    k->time = time;
    k->ipType = KvInterpolationType::linear;
    k->kind = K::POSX;
    k->value = new KvTAttrValue<float>(x);
    return k;
}

class TimelineDrops : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        TimelinePanelFixture::SetUp();
        body = scene.add("body");
        panel->Rebuild(scene.walk);
        // The editor enables the panel once an animation is current.
        panel->SetEnabled(true);
        source.setObjectName(QStringLiteral("listWidget"));

        KvPart arm;
        arm.setName("arm");
        parts.insertPart(new KvTmplate::Data(&arm, {}));
        KvPart captured;
        captured.setName("captured");
        keys.insertAttr(new KvTmplate::Data(&captured, {decimalKey(12, 1.0f), decimalKey(14, 2.0f)}));
    }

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
    Answer dragBytes(const QByteArray& bytes, QWidget* onto, QPoint point)
    {
        Answer answer;
        auto* mime = new QMimeData;
        mime->setData(KvMimeType::Tmplate, bytes);
        auto* drag = new QDrag(&source);
        drag->setMimeData(mime);
        const bool ran = kvtest::duringDrag([&] { drag->exec(Qt::CopyAction | Qt::MoveAction); },
                                            [&] {
                                                QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, mime,
                                                                      Qt::LeftButton, Qt::NoModifier);
                                                QCoreApplication::sendEvent(onto, &enter);
                                                answer.entered = enter.isAccepted();
                                                answer.enterAction = enter.dropAction();
                                                QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, mime,
                                                                Qt::LeftButton, Qt::NoModifier);
                                                drop.setAccepted(false);
                                                QCoreApplication::sendEvent(onto, &drop);
                                                answer.dropped = drop.isAccepted();
                                                answer.dropAction = drop.dropAction();
                                            });
        EXPECT_TRUE(ran) << "no drag could be started";
        return answer;
    }

    KvPart* body = nullptr;
    QWidget source;
    KvTmplate parts{nullptr};
    KvTmplate keys{nullptr};
};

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

TEST_F(TimelineDrops, ATemplateOfPartsDroppedOnARowBecomesItsChildrenInOneUndoStep)
{
    const Answer answer = drag(parts, panel->treeWidget(), cell(body, 0));
    EXPECT_TRUE(answer.entered);
    EXPECT_EQ(answer.enterAction, Qt::CopyAction);
    EXPECT_TRUE(answer.dropped);
    EXPECT_EQ(answer.dropAction, Qt::CopyAction);
    ASSERT_NE(body->firstChild(), nullptr);
    EXPECT_EQ(static_cast<KvPart*>(body->firstChild())->name(), "arm");
    EXPECT_EQ(panel->dropTarget(), nullptr);
    EXPECT_FALSE(panel->treeDropIndicator());
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(body->firstChild(), nullptr) << "one undo step";

    // Over the chart a template of parts is refused.
    const Answer chart = drag(parts, panel->chartWidget(), cell(body, 3));
    EXPECT_FALSE(chart.entered);
    EXPECT_FALSE(chart.dropped);
}

TEST_F(TimelineDrops, ATemplateOfKeysIsRefusedOverTheTreeAndLandsAtTheChartCell)
{
    const Answer tree = drag(keys, panel->treeWidget(), cell(body, 0));
    EXPECT_FALSE(tree.entered);
    EXPECT_FALSE(tree.dropped);
    EXPECT_EQ(body->firstChild(), nullptr);

    const Answer chart = drag(keys, panel->chartWidget(), cell(body, 5));
    EXPECT_TRUE(chart.entered);
    EXPECT_EQ(chart.enterAction, Qt::CopyAction);
    EXPECT_TRUE(chart.dropped);
    EXPECT_EQ(keyTimes(scene.walk, body, K::POSX), (std::vector<int>{5, 7}));
    EXPECT_EQ(panel->dropFrame(), -1);
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, body, K::POSX).empty()) << "one undo step";
}

TEST_F(TimelineDrops, APayloadNamingNoLiveTemplateIsRefusedEverywhere)
{
    QByteArray bytes;
    {
        KvTmplate gone(nullptr);
        KvPart arm;
        arm.setName("arm");
        gone.insertPart(new KvTmplate::Data(&arm, {}));
        ASSERT_TRUE(gone.toBytes(bytes));
    }
    for (QWidget* onto : {panel->treeWidget(), panel->chartWidget()}) {
        const Answer answer = dragBytes(bytes, onto, cell(body, 2));
        EXPECT_FALSE(answer.entered);
        EXPECT_FALSE(answer.dropped);
    }
    EXPECT_EQ(body->firstChild(), nullptr);
    EXPECT_TRUE(keyTimes(scene.walk, body, K::POSX).empty());
}
