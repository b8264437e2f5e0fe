// Every window whose form joins its slots to its widgets by name, made with Qt's messages
// listened to: each slot named for a widget's signal finds that signal, so Qt prints no "No
// matching signal" line. A slot joined by hand bears a name of its own, or Qt would also join it
// where the names match, and it would run twice.
#include "app/optimiser/projectoptimizedialog.h"
#include "app/preferences/backupsettingdialog.h"
#include "app/preferences/compatibilitypages.h"
#include "app/preferences/environmentpage1unit.h"
#include "app/preferences/projectoptionunit.h"
#include "app/preferences/projectsettingdefaultanimationpage.h"
#include "app/preferences/projectsettingotherspage.h"
#include "app/preferences/projectsettingviewportpage.h"
#include "app/preview/previewsettingdialog.h"
#include "app/preview/snippetdialog.h"
#include "app/rendering/renderingdialog.h"
#include "app/signals/signalcreatedialog.h"
#include "app/signals/signalhistorywindow.h"
#include "app/signals/signalsettingseditor.h"
#include "app/tools/aboutform.h"
#include "app/tools/attributeselector.h"
#include "app/tools/batchtoolpanels.h"
#include "app/tools/cellmapreferencechanger.h"
#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "app/tools/dialogbasic.h"
#include "app/tools/multianimationctrlunit.h"
#include "app/tools/objectselector.h"
#include "app/tools/oldversionexporterdialog.h"
#include "app/tools/sequenceeditordialog.h"
#include "app/tools/soundlistdialog.h"
#include "app/usage/sendlogsetting.h"
#include "gui/tools/inputboxunit.h"
#include "gui/tools/inputindexednamedialog.h"
#include "gui/tools/inputrectdialog.h"
#include "gui/tools/namewithiconeditdialog.h"
#include "gui/tools/simplecatalog.h"
#include "gui/tools/tageditdialog.h"
#include "gui/widgets/anchorbutton.h"
#include "gui/widgets/editablelistwidget.h"
#include "gui/widgets/editabletreewidget.h"
#include "gui/widgets/indexednameform.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/noticelistwidget.h"
#include "gui/widgets/notifierwidget.h"
#include "gui/widgets/popupaligndialog.h"
#include "gui/widgets/popupcurveparameditdialog.h"
#include "gui/widgets/popupdroppriotermdialog.h"
#include "gui/widgets/propertybutton.h"
#include "gui/widgets/referenceedit.h"
#include "views/attributes/attributewidget.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/celltageditordialog.h"
#include "views/cellmap/charmapeditordialog.h"
#include "views/effecteditor/effecteditordialog.h"
#include "views/effecteditor/effecteditorpages.h"
#include "views/effecteditor/effectselectordialog.h"
#include "views/keybindings/keybindeditordialog.h"
#include "views/keybindings/keyconflictdialog.h"
#include "views/meshedit/manualweightdialog.h"
#include "views/meshedit/mesheditordialog.h"
#include "views/panels/noticelistwidget.h"
#include "views/panels/parttreewidget.h"
#include "views/popups/collapsiblebox.h"
#include "views/popups/marginpropertyedit.h"
#include "views/popups/popupcanvasimagesettingdialog.h"
#include "views/popups/popupdrawpriosettingdialog.h"
#include "views/popups/popupmanualweightbrushsettingdialog.h"
#include "views/popups/popupmargindialog.h"
#include "views/templates/attrvalueforms.h"
#include "views/templates/tmplateattrsview.h"
#include "views/templates/tmplateeditdialog.h"
#include "views/templates/tmplatepartsview.h"
#include "views/timeline/curveeditergadget.h"
#include "views/valuedialogs/attraudioeditdialog.h"
#include "views/valuedialogs/attreffecteditdialog.h"
#include "views/valuedialogs/attrinstanceeditdialog.h"
#include "views/valuedialogs/attrinterpolateeditdialog.h"
#include "views/valuedialogs/attrshadereditdialog.h"
#include "views/valuedialogs/attrsignaleditdialog.h"
#include "views/valuedialogs/attrtexturechangedialog.h"
#include "views/valuedialogs/attrusereditdialog.h"
#include "views/valuedialogs/attrvertexcoloreditdialog.h"
#include "views/valuedialogs/attrvertextranseditdialog.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "app/shell/mainformunit.h"
#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/options/option.h"
#include "model/settings/projectsettings.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Qt's message handler is a plain function without a data pointer, so the list it fills has to be
// reached through a global. It is set only while unmatchedWhile runs and is null otherwise.
QStringList* g_heard = nullptr;

// Stands in for the normal handler while a window is made. Lines about unmatched slots are kept,
// and every other message of that time is dropped, so a window's unrelated warnings neither fail
// the test nor appear in its output.
void listen(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // Qt reports a stray slot only as text, so the wording is all there is to go by. The first
    // assertion of the test guards against that wording changing unnoticed.
    if (g_heard && text.contains(QLatin1String("No matching signal")))
        g_heard->append(text);
}

// The lines Qt printed of slots it found no signal for while `make` ran.
QStringList unmatchedWhile(const std::function<void()>& make)
{
    QStringList heard;
    // Set before the handler is installed, so that no message arrives without a list. It points at
    // a local and is therefore cleared again before the function returns.
    g_heard = &heard;
    // The handler found here is put back afterwards, not Qt's default one, so a handler installed
    // by the test program stays in force.
    const QtMessageHandler previous = qInstallMessageHandler(listen);
    // Only messages printed during this call are heard. That is enough, because the slots are
    // joined by name while the window is being constructed.
    make();
    qInstallMessageHandler(previous);
    g_heard = nullptr;
    return heard;
}

// A form whose slot names a widget it does not have: what the listener must hear.
class FormWithAStraySlot : public QWidget {
    Q_OBJECT
public:
    // A form made by Qt Designer makes this same call at the end of its setup. It goes through the
    // slots named on_object_signal and looks among the child objects for one with that name; this
    // widget has no children, so it finds none.
    FormWithAStraySlot() { QMetaObject::connectSlotsByName(this); }
public slots:
    // Only the name counts. It is read as the signal clicked of a child called missingButton, and
    // since no such child exists, Qt prints one line. The body is never run.
    void on_missingButton_clicked() {}
};

// Gives all windows that take just a parent the same signature, so the table can name a type
// instead of spelling out a function. A constructor that needs more, or an instance made through a
// static function, gets a lambda in the table.
template <class T> QWidget* made(QWidget* parent) { return new T(parent); }

// One row of the table. The name serves only the failure messages. The function builds the window
// under the given parent, or returns null when the window exists already and so cannot be built
// again under the listener.
struct Window {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};

} // namespace

TEST(WindowForms, EverySlotNamedForASignalFindsIt)
{
    // Proves first that the listener works: one stray slot must give exactly one line. Without
    // this, a handler that heard nothing would make every window below pass. It is an assertion,
    // because the rest means nothing if it fails.
    ASSERT_EQ(unmatchedWhile([] { FormWithAStraySlot stray; }).size(), 1);
    // The panels that keep themselves in one place are made apart from a main window; the ones
    // made once are made here for the first time.
    ASSERT_EQ(gMainFormUnit, nullptr);
    // What the settings pages edit.
    static KvAnimationSettings animation;
    // Static, like the animation settings above, so that it outlives every page that is handed its
    // address.
    static KvProjectSettings settings;
    // A new window with a form needs a row here, since nothing finds the windows by itself. Use
    // made<T> where a parent is enough, and a lambda where the constructor wants more or the class
    // keeps a single instance.
    const std::vector<Window> windows = {
        {"ProjectOptimizeDialog", made<ProjectOptimizeDialog>},
        {"BackupSettingDialog", made<BackupSettingDialog>},
        {"CompatibilityPageFunction", made<CompatibilityPageFunction>},
        {"CompatibilityPagePMA", made<CompatibilityPagePMA>},
        {"CompatibilityPageOther", made<CompatibilityPageOther>},
        {"CompatibilityPageSignal", made<CompatibilityPageSignal>},
        {"CompatibilityPageAttribute", made<CompatibilityPageAttribute>},
        {"EnvironmentPage1Unit", [](QWidget* p) -> QWidget* {
             // The page takes its option by reference and here gets the shared one, so the test
             // works on the same object as the rest of the process.
             return new EnvironmentPage1Unit(p, *KvOption::getInstance());
         }},
        {"ProjectOptionUnit", made<ProjectOptionUnit>},
        {"ProjectSettingDefaultAnimationPage", [](QWidget* p) -> QWidget* {
             // The page wants the address of the settings it edits as well as a parent, which
             // made<T> cannot supply.
             return new ProjectSettingDefaultAnimationPage(p, &animation);
         }},
        {"ProjectSettingOthersPage", [](QWidget* p) -> QWidget* { return new ProjectSettingOthersPage(p, &settings); }},
        {"ProjectSettingViewportPage", [](QWidget* p) -> QWidget* {
             return new ProjectSettingViewportPage(p, &settings);
         }},
        {"PreviewSettingDialog", made<PreviewSettingDialog>},
        {"ListWidgetPreviewItemWidget", made<ListWidgetPreviewItemWidget>},
        {"SnippetDialog", [](QWidget* p) -> QWidget* {
             // The instance is looked for before it is created. One made earlier would have
             // printed its messages before the listener was there, so its empty list would prove
             // nothing; null makes the loop report it instead.
             return SnippetDialog::existsInstance() ? nullptr : SnippetDialog::createInstance(p);
         }},
        {"RenderingDialog", made<RenderingDialog>},
        {"SignalCreateDialog", made<SignalCreateDialog>},
        {"SignalHistoryWindow", made<SignalHistoryWindow>},
        {"SignalSettingsEditor", made<SignalSettingsEditor>},
        {"AboutForm", made<AboutForm>},
        {"AttributeSelector", made<AttributeSelector>},
        {"AnimationLengthScale", made<AnimationLengthScale>},
        {"AnimationResizer", made<AnimationResizer>},
        {"KeyOptimizer", made<KeyOptimizer>},
        {"CellmapReferenceChanger", made<CellmapReferenceChanger>},
        {"ConvertDeprecatedFeaturesDialog", made<ConvertDeprecatedFeaturesDialog>},
        {"DialogBasic", made<DialogBasic>},
        {"MultiAnimationCtrlUnit", [](QWidget* p) -> QWidget* {
             // getInstance gives no sign whether it made the window or found it, so existsInstance
             // has to be asked first.
             return MultiAnimationCtrlUnit::existsInstance() ? nullptr : MultiAnimationCtrlUnit::getInstance(p);
         }},
        {"ObjectSelector", made<ObjectSelector>},
        {"OldVersionExporterDialog", made<OldVersionExporterDialog>},
        {"SequenceEditorDialog", made<SequenceEditorDialog>},
        {"soundListDialog", made<soundListDialog>},
        {"SendLogSetting", made<SendLogSetting>},
        {"InputBoxUnit", made<InputBoxUnit>},
        {"InputPopBoxUnit", made<InputPopBoxUnit>},
        {"InputIndexedNameDialog", made<InputIndexedNameDialog>},
        {"InputRectDialog", made<InputRectDialog>},
        {"InputCellRectDialog", made<InputCellRectDialog>},
        {"NameWithIconEditDialog", made<NameWithIconEditDialog>},
        {"SimpleCatalog", made<SimpleCatalog>},
        {"TagEditDialog", made<TagEditDialog>},
        {"KvAnchorButton", made<KvAnchorButton>},
        {"KvEditableTreeWidgetItemWidget", made<KvEditableTreeWidgetItemWidget>},
        {"KvEditableListWidgetItemWidget", made<KvEditableListWidgetItemWidget>},
        {"IndexedNameForm", made<IndexedNameForm>},
        {"KvMessageDialog", made<KvMessageDialog>},
        {"KvNoticeListWidgetItemWidget", made<KvNoticeListWidgetItemWidget>},
        {"KvNotifierWidget", [](QWidget* p) -> QWidget* { return new KvNotifierWidget(p, nullptr); }},
        {"PopupAlignAnchorDialog", made<PopupAlignAnchorDialog>},
        {"PopupAlignDirectDialog", made<PopupAlignDirectDialog>},
        {"PopupCurveParamEditDialog", made<PopupCurveParamEditDialog>},
        {"PopupDropPrioTermDialog", made<PopupDropPrioTermDialog>},
        {"KvPropertyButton", made<KvPropertyButton>},
        {"KvReferencePropertyEdit", made<KvReferencePropertyEdit>},
        {"AttributeWidget", made<AttributeWidget>},
        {"CellEditorDialog", [](QWidget* p) -> QWidget* {
             // The same rule under another name: existing() gives the current instance or null,
             // and only null lets the dialog be made here.
             return CellEditorDialog::existing() ? nullptr : CellEditorDialog::createInstance(p);
         }},
        {"CellMapAutoCellDialog", made<CellMapAutoCellDialog>},
        {"CellMapSettingDialog", made<CellMapSettingDialog>},
        {"CellReferenceDialog", made<CellReferenceDialog>},
        {"CellTagEditorDialog", made<CellTagEditorDialog>},
        {"CharMapEditorDialog", made<CharMapEditorDialog>},
        {"EffectEditorDialog", made<EffectEditorDialog>},
        {"EffectEditorPageImage", made<EffectEditorPageImage>},
        {"EffectEditorPageAttribute", made<EffectEditorPageAttribute>},
        {"EffectSelectorDialog", made<EffectSelectorDialog>},
        {"KeyBindEditorDialog", [](QWidget* p) -> QWidget* {
             // Also a single instance, so this row holds only if no earlier test in the same
             // process has opened the dialog.
             return KeyBindEditorDialog::existingInstance() ? nullptr : KeyBindEditorDialog::createInstance(p);
         }},
        {"KkbeConflictDialog", made<KkbeConflictDialog>},
        {"ManualWeightDialog", made<ManualWeightDialog>},
        {"MeshEditorDialog", made<MeshEditorDialog>},
        {"NoticeListWidget", made<NoticeListWidget>},
        {"PartTreeWidget", made<PartTreeWidget>},
        {"KvCollapsibleBox", made<KvCollapsibleBox>},
        {"KvCellPathPropertyEdit", made<KvCellPathPropertyEdit>},
        {"KvMarginPropertyEdit", made<KvMarginPropertyEdit>},
        {"PopupCanvasImageSettingDialog", made<PopupCanvasImageSettingDialog>},
        {"PopupDrawPrioSettingDialog", made<PopupDrawPrioSettingDialog>},
        {"PopupManualWeightBrushSettingDialog", made<PopupManualWeightBrushSettingDialog>},
        {"PopupMarginDialog", made<PopupMarginDialog>},
        {"AttrBooleanEdit", made<AttrBooleanEdit>},
        {"AttrIntegerEdit", made<AttrIntegerEdit>},
        {"AttrDecimalEdit", made<AttrDecimalEdit>},
        {"AttrCellEdit", made<AttrCellEdit>},
        {"AttrPartsColorEdit", made<AttrPartsColorEdit>},
        {"AttrColorEdit", made<AttrColorEdit>},
        {"AttrUserEdit", made<AttrUserEdit>},
        {"AttrAudioEdit", made<AttrAudioEdit>},
        {"AttrTexChangeEdit", made<AttrTexChangeEdit>},
        {"AttrShaderEdit", made<AttrShaderEdit>},
        {"AttrVertexEdit", made<AttrVertexEdit>},
        {"AttrSignalEdit", made<AttrSignalEdit>},
        {"AttrInstanceEdit", made<AttrInstanceEdit>},
        {"AttrEffectEdit", made<AttrEffectEdit>},
        {"AttrDeformEdit", made<AttrDeformEdit>},
        {"TmplateEditDialog", made<TmplateEditDialog>},
        {"TmplatePartsView", made<TmplatePartsView>},
        {"TmplateAttrsView", made<TmplateAttrsView>},
        {"CurveEditerGadget", made<CurveEditerGadget>},
        {"AttrAudioEditDialog", made<AttrAudioEditDialog>},
        {"AttrEffectEditDialog", made<AttrEffectEditDialog>},
        {"AttrInstanceEditDialog", made<AttrInstanceEditDialog>},
        {"attrInterpolateEditDialog", [](QWidget* p) -> QWidget* {
             // The kind of attribute comes before the parent in this constructor. One kind is
             // enough for the check, since the names of the slots belong to the class and not to
             // the kind.
             return new attrInterpolateEditDialog(KvAttributeKind::POSX, p);
         }},
        {"AttrShaderEditDialog", made<AttrShaderEditDialog>},
        {"AttrSignalEditDialog", made<AttrSignalEditDialog>},
        {"AttrTextureChangeDialog", made<AttrTextureChangeDialog>},
        {"AttrUserEditDialog", made<AttrUserEditDialog>},
        {"AttrVertexColorEditDialog", [](QWidget* p) -> QWidget* {
             // Built for the vertex colour kind, again because the constructor asks for a kind
             // before the parent.
             return new AttrVertexColorEditDialog(KvAttributeKind::VCOL, p);
         }},
        {"AttrVertexTransEditDialog", made<AttrVertexTransEditDialog>},
        {"EditAttrPrioDialog", [](QWidget*) -> QWidget* {
             // The host is ignored because getInstance takes no parent. The dialog may therefore
             // have none, the case the deletion at the end of the loop is there for.
             return EditAttrPrioDialog::existsInstance() ? nullptr : EditAttrPrioDialog::getInstance();
         }},
    };
    // Windows are made and destroyed one at a time, so a line that is heard belongs to the window
    // being made, and none of them finds another's widgets beside it.
    for (const Window& window : windows) {
        // A new parent for each window. It goes at the end of the round and takes the window with
        // it if that is still its child.
        auto host = std::make_unique<QWidget>();
        // Inside the loop this name hides the function template made used in the table. It is
        // declared outside the lambda because the window is still needed once the listening is
        // over.
        QWidget* made = nullptr;
        // Only the construction runs under the listener. The window is never shown, so messages it
        // would print on being shown or used are not covered.
        const QStringList unmatched = unmatchedWhile([&] { made = window.make(host.get()); });
        // Null means the instance already existed. This ends the whole test, since the lines below
        // use the pointer, and the windows after it in the table go unchecked in that run.
        ASSERT_NE(made, nullptr) << window.name << " was made before";
        // This one carries on after a failure, so a single run names every window with stray
        // slots. The message holds Qt's own lines, one below the other, and those name the slots.
        EXPECT_TRUE(unmatched.isEmpty()) << window.name << ": " << unmatched.join(QLatin1Char('\n')).toStdString();
        // A window with a parent is left to that parent, which deletes its children. One without a
        // parent, such as a dialog that ignored the host, has no other owner here and would stay
        // alive for the rest of the run.
        if (!made->parent())
            delete made;
    }
}

#include "slotnames_test.moc"
