#pragma once
// The value dialogs over the fixture pack: the editing state's notices reach the dialogs the
// test registered, and the time line hands out the current part as its tree selection, so a
// commit lands on the current part at the current frame.

#include "edit/controllers/currentpack.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/undo/globalundobuffer.h"
#include "views/attributes/attributepanelstate.h"
#include "views/valuedialogs/attreditdialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace valuedialogtest {

class DialogPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        KvProject* project = gController.getProject();
        KvPart* part = project ? project->currentPart() : nullptr;
        s.activePart = part;
        if (part)
            s.AddTreePartSelection(part);
        return true;
    }
    void attrDialogsBeforeChange() override { gAttrEditDialogController.OnBeforeChange(nullptr); }
    void attrDialogsChangeProject(KvProject* p) override { gAttrEditDialogController.OnChangeProject(p); }
    void attrDialogsChangeAnimation(KvAnimation* a) override { gAttrEditDialogController.OnChangeAnimation(a); }
    void attrDialogsChangePart(KvPart* p) override { gAttrEditDialogController.OnChangePart(p); }
    void attrDialogsChangeTime(int frame) override { gAttrEditDialogController.OnChangeTime(frame); }
    // A commit refreshes the dialogs as the editor's updater does, so what was typed is read
    // back after that refresh.
    void attrDialogsUpdate() override { gAttrEditDialogController.OnUpdate(); }
};

// The value of the kind's key at exactly the frame; false without one.
template <class V>
bool keyValue(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int frame, V* out)
{
    KvPartAnime* partAnime = animation->anime(part);
    KvAttrKeyList* keys = partAnime ? partAnime->keyframes(kind) : nullptr;
    return keys && keys->equalKey(frame) && keys->value(frame, out);
}

// A key of the kind with the value on the part at the frame, as the model's own edit.
template <class V>
void putKey(KvPart* part, KvAttributeKind kind, int frame, const V& value)
{
    KvChangeAttributeParams params;
    params.attrs = {kind};
    params.partTarget = ListedParts;
    params.parts = {part};
    params.timeTarget = ListedTimes;
    params.times = {frame};
    params.createKey = true;
    params.valuePredicate = &KvAttrValuePredicate_set;
    params.value.p = &value;
    gModelController.ChangeAttributeEx(params, true);
}

class ValueDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void SetUp() override
    {
        ASSERT_TRUE(pack.loaded);
        // Whatever a test before left, the dialogs open away from the pointer's last place.
        QCursor::setPos(QGuiApplication::primaryScreen()->availableGeometry().center());
        attributepanel::sCreateKeyAtSetValue = true;
        run = pack.pack->anime("run");
        body = pack.part("body");
        arm = pack.part("arm");
        pack.select("run", "body");
        gController.SetCurrentTime(0);
    }
    void TearDown() override
    {
        gAttrEditDialogController.term();
        attributepanel::sCreateKeyAtSetValue = true;
    }
    // The kind's dialog, told the editing context and shown.
    template <class D> D* open(KvAttributeKind kind)
    {
        const int slot = gAttrEditDialogController.createDialog(kind, nullptr);
        auto* dialog = dynamic_cast<D*>(gAttrEditDialogController.getDialog(slot));
        if (!dialog)
            return nullptr;
        gController.SetCurrentTime(0);
        dialog->OnChangeProject(pack.project.get());
        dialog->OnChangeAnimation(run);
        gController.SetCurrentPart(pack.project->currentPart(), -1, false);
        dialog->Open(true);
        return dialog;
    }
    size_t steps() const { return global.undoStack().size(); }
    // The editing context of the fixture's current animation and the part.
    void place(AttrEditDialog& dialog, KvPart* part)
    {
        dialog.OnChangeProject(pack.project.get());
        dialog.OnChangeAnimation(run);
        dialog.OnChangePart(part);
    }
    // The value of the kind's key on the part of "run" at exactly the frame; found tells
    // whether there is one.
    template <class V> V stored(KvPart* part, KvAttributeKind kind, int frame, bool* found = nullptr) const
    {
        V v;
        const bool has = keyValue(run, part, kind, frame, &v);
        if (found)
            *found = has;
        return v;
    }

    edittest::EditScope edit;
    DialogPort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    KvGlobalUndoBuffer global{0};
    edittest::CurrentPack pack;
    KvAnimation* run = nullptr;
    KvPart* body = nullptr;
    KvPart* arm = nullptr;
};

} // namespace valuedialogtest
