#pragma once
// The tool windows that edit the key value of one attribute kind for the current part at the
// current frame, and their owner. A dialog keeps its own editing context (project, animation,
// part, frame), refreshes from the kind's key list whenever the context or the model changes,
// and hands the edited value to the model as one undoable change, at once or after a delay.

#include "edit/controllers/changeattributeparams.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "model/attr/attributekind.h"
#include "views/timeline/attrvalueeditor.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvObject;
class KvPart;
class KvProject;
class QVBoxLayout;

class AttrEditDialog : public QDialog {
    Q_OBJECT
public:
    // Raises the dialog's update block for its scope; a null dialog is allowed.
    class UpdateSection {
    public:
        explicit UpdateSection(AttrEditDialog* dialog);
        ~UpdateSection();
        UpdateSection(const UpdateSection&) = delete;
        UpdateSection& operator=(const UpdateSection&) = delete;

    private:
        AttrEditDialog* m_dialog;
    };

    AttrEditDialog(KvAttributeKind kind, QWidget* parent);
    ~AttrEditDialog() override;

    KvAttributeKind getKind() const { return m_kind; }
    // At the cursor (kept inside the screen) unless already visible, then shown.
    void Open(bool atCursor);
    void Close();

    void OnChangeProject(KvProject* project);
    void OnChangeAnimation(KvAnimation* animation);
    void OnChangePart(KvPart* part);
    void OnChangeTime(int frame);
    // Writes a pending value before the context moves on.
    void OnBeforeChange(KvObject* object);
    void OnUpdate();

    void modified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    void changeValue(int delayMs);
    void changeValues(int delayMs);
    void blockUpdate(bool block);
    bool isBlockUpdate() const { return m_blockDepth > 0; }

    KvProject* project() const { return m_project; }
    KvAnimation* animation() const { return m_animation; }
    KvPart* part() const { return m_part; }
    int time() const { return m_time; }
    bool commitTimerActive() const { return m_commitTimer.isActive(); }

protected:
    virtual void changeProject() {}
    virtual void changeAnimation() {}
    virtual void changePart() {}
    virtual void changeTime() {}
    virtual void beforeChange(KvObject*) {}
    virtual void update(KvAttrKeyList*) {}
    virtual void keyPressed(int, Qt::KeyboardModifiers) {}
    virtual void shown() {}
    virtual void hidden() {}
    virtual void commitValue();
    virtual void commitValues() { commitValue(); }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The subclass's value object, which every commit hands to the model.
    void setValueObject(const void* value) { m_valueSlot.p = value; }

private:
    void on_timeout_Timer();
    void on_timeout_Timers();
    // What is modified or waits for a timer is committed now, once.
    void flushPending();

    KvProject* m_project = nullptr;
    KvAnimation* m_animation = nullptr;
    KvPart* m_part = nullptr;
    int m_time = 0;
    KvAttributeKind m_kind;
    KvChangeAttributeParams::Value m_valueSlot{};
    KvChangeAttributeParams m_params;
    QTimer m_commitTimer;
    QTimer m_multiCommitTimer;
    int m_blockDepth = 0;
    bool m_modified = false;
};

class AttrEditDialogController {
public:
    AttrEditDialogController() = default;
    ~AttrEditDialogController();
    AttrEditDialogController(const AttrEditDialogController&) = delete;
    AttrEditDialogController& operator=(const AttrEditDialogController&) = delete;

    // The slot that received the kind's new dialog; -1, and nothing made, for a kind without
    // one.
    int createDialog(KvAttributeKind kind, QWidget* parent);
    // The same slot, with the dialog made when it is first asked for (getDialog,
    // findDialogFirst) and told then the project, animation, part and frame it missed.
    int declareDialog(KvAttributeKind kind, QWidget* parent);
    bool destroyDialog(int slot);
    AttrEditDialog* getDialog(int slot);
    AttrEditDialog* findDialogFirst(KvAttributeKind kind);
    void term();

    void OnChangeProject(KvProject* project);
    void OnChangeAnimation(KvAnimation* animation);
    void OnChangePart(KvPart* part);
    void OnChangeTime(int frame);
    void OnBeforeChange(KvObject* object);
    void OnUpdate();

private:
    template <class F> void forEach(F f) const
    {
        for (const Slot& slot : m_slots)
            if (AttrEditDialog* dialog = slot.dialog.made())
                f(dialog);
    }

    int takeSlot();

    struct Slot {
        KvAttributeKind kind = KvAttributeKind::invalid;
        KvMadeOnFirstUse<AttrEditDialog> dialog;
    };
    std::vector<Slot> m_slots;
    QList<int> m_freeSlots;
    // What every dialog has been told, for one made later.
    bool m_heardProject = false;
    KvProject* m_project = nullptr;
    KvAnimation* m_animation = nullptr;
    KvPart* m_part = nullptr;
    int m_time = 0;
};

extern AttrEditDialogController gAttrEditDialogController;

// The kinds the main window creates dialogs for, in the order it creates them.
inline constexpr KvAttributeKind kAttrEditDialogKinds[] = {
    KvAttributeKind::PCOL, KvAttributeKind::VCOL, KvAttributeKind::SHDR, KvAttributeKind::VERT,
    KvAttributeKind::USER, KvAttributeKind::SIGN, KvAttributeKind::IPRM, KvAttributeKind::EFCT,
    KvAttributeKind::ADIO, KvAttributeKind::TCHG};

// The form settings of a dialog of fixed size: object name, size, and a vertical layout
// "verticalLayout" with spacing and margins of 4, which is returned.
QVBoxLayout* KvSetupFixedValueDialog(QDialog* dialog, const char* name, int width, int height);

// The first registered dialog of the kind, opened at the cursor; false when there is none.
bool KvOpenAttrEditDialog(KvAttributeKind kind);

// The time line's value editor.
class KvAttrValueDialogOpener : public IKvAttrValueEditor {
public:
    bool openValueEditor(KvAttributeKind kind) override { return KvOpenAttrEditDialog(kind); }
};
