#pragma once
// A shown time line panel over a scene's project with an undo buffer, the view port's model
// reading the panel's selection, and helpers that read keys and type into the edits.

#include "timelinescene.h"

#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/modelframecontrolkv6.h"

#include "edit/controllers/editorviewport.h"
#include "edit/undo/editundotest.h"
#include "gui/commands/gui.h"
#include "gui/widgets/integeredit.h"
#include "model/anim/attrkeylist.h"
#include "model/undo/undobuffer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace timelinetest {

using K = KvAttributeKind;


// The controllers read the time line's selection through the view port's model.
struct TimelinePort : KvEditorViewPort {
    ModelFrameControlKV6 model;
    IModelFrameControl* frameControl() override { return &model; }
    void timeLineSetCurrentTime(int frame) override { model.setCurrentTime(frame); }
};

class TimelinePanelFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KvGUI::readColorTable(QStringLiteral(":/xml/color_table")); }

    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 300);
        panel = TFrameControlFloatingWidget::CreateInstance(host.get());
        panel->setGeometry(0, 0, 900, 300);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        KvUndoBufferManager::createBuffer(scene.pack);
    }
    void TearDown() override { host.reset(); }

    KvUndoBuffer* undo() const { return KvUndoBufferManager::getBuffer(scene.pack); }
    TKVItem* rowOf(KvPart* part) const { return panel->ItemFromPart(part); }
    // The centre of the part's cell at the frame, in chart coordinates; its y is also the
    // row's in the tree.
    QPoint cell(KvPart* part, int frame) const
    {
        int top = 0;
        for (TKVItem* row : panel->visibleRows()) {
            if (row->Part == part)
                break;
            top += row->CalcTreeTotalHeight();
        }
        const int w = TKVItem::ChartChipWidth;
        return QPoint(frame * w + w / 2, top + 10);
    }
    KvIntegerEdit* edit(const char* name) const
    {
        return panel->findChild<KvIntegerEdit*>(QString::fromLatin1(name));
    }
    std::optional<float> value(KvPart* part, K kind, int frame) const
    {
        const KvPartAnime* anime = scene.walk->anime(part);
        const KvAttrKeyList* list = anime ? anime->keyframes(kind) : nullptr;
        const KvKeyframe* key = list ? list->equalKey(frame) : nullptr;
        if (!key)
            return std::nullopt;
        return static_cast<const KvTAttrValue<float>*>(key->value)->value;
    }
    void select(std::initializer_list<KvPart*> parts)
    {
        for (KvPart* part : parts)
            rowOf(part)->selected = true;
    }
    // Types the text into the edit and finishes the editing as the Return key does.
    static void type(KvIntegerEdit* e, const char* text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Return);
    }

    Scene scene;
    TimelinePort port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> ports{&KvSetEditorViewPort, &port};
    edittest::EditScope edits;
    std::unique_ptr<QWidget> host;
    TFrameControlFloatingWidget* panel = nullptr;
};

} // namespace timelinetest
