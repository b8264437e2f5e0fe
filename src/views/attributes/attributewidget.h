#pragma once
// The attribute panel: the part browser (the part's own settings) over the attribute
// browser (one row per attribute kind the project offers, under its group row).

#include "views/attributes/panelproperties.h"
#include "gui/propertybrowser/privatebrowser.h"
#include "foundation/values/enumnames.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <QMargins>
#include <QWidget>

#include <list>

#include <map>
#include <string>
#include <vector>

class KvAnimation;
enum class KvInterpolationType : int8_t;
class KvObject;
class KvPart;
class KvProject;
class KvToolButton;
class QShowEvent;
class QHideEvent;
class KvVector2;
class QFrame;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QVBoxLayout;
class QtTreePropertyBrowser;
class QtCheckBoxFactory;
class QtEnumEditorFactory;
class QtLineEditFactory;
class QtEnumPropertyManager;
class QtStringPropertyManager;
class QtBoolPropertyManager;
class QTreeWidgetItem;

namespace Ui {
// The panel's widget tree: a tool bar frame with the key and height buttons over a frame
// holding the splitter of the two browsers.
struct AttributeWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frame_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    KvToolButton* btnCreateKey = nullptr;
    KvToolButton* btnSettings = nullptr;
    KvToolButton* btnAdjustHeight = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QSplitter* splitter = nullptr;
    QtTreePropertyBrowser* partbrowser = nullptr;
    QtTreePropertyBrowser* attributebrowser = nullptr;
    void setupUi(QWidget* panel);
};
} // namespace Ui

// One edit of a part, applied to each selected part inside one undo group.
class KvPartPredicate {
public:
    virtual ~KvPartPredicate() = default;
    virtual void apply(KvPart* part) = 0;
};

// Answers the pick (1110) and edit (1111) buttons of the effect reference row: the effect
// selector and the effect editor, both reached through the view port.
class EffectReferenceListener : public QObject {
    Q_OBJECT
public:
    explicit EffectReferenceListener(QObject* parent) : QObject(parent) {}
    bool event(QEvent* event) override;
};

class AttributeWidget : public QWidget, public IKvAttributeRowInfo {
    Q_OBJECT
public:
    explicit AttributeWidget(QWidget* parent = nullptr);
    ~AttributeWidget() override;

    Ui::AttributeWidget* form() const { return m_pForm; }
    QtTreePropertyBrowser* partBrowser() const { return m_pForm->partbrowser; }
    QtTreePropertyBrowser* attributeBrowser() const { return m_pForm->attributebrowser; }

    // Remakes the part rows and the attribute rows for the project; null shows none.
    void Rebuild(KvProject* project);
    void createPartProperty();
    KvPart* GetCurrentPart() const { return m_pPart; }
    KvProject* project() const { return m_pProject; }
    // The current frame and the part whose cell decides the UV pixel unit.
    void setCurrentFrame(int frame) { m_frame = frame; }
    int frame() const { return m_frame; }
    void setCurrentPart_(KvAnimation* animation, KvPart* part);
    // Shows the part of the project's current animation; null shows none. A locked part is
    // shown greyed and takes no edit.
    void ChangePart(KvPart* part);
    // The next part switch takes the project's current animation.
    void ChangeAnimation(KvAnimation* animation);
    void UpdateAvailability() { updateAvailability_(); }
    // Shows each row's value, key mark and interpolation at the current frame.
    void Update();
    void ChangeTime(int frame);
    // The key at the current frame (or the nearest before it) of the current part's selected
    // attribute takes the interpolation; -1 keeps the type. The interpolation dialog calls it
    // while it is open for the current part.
    void SetInterpolationTypeCurrentPart(KvInterpolationType type, float rate);
    // The part name row after the time line's selection changed: "*" for several parts.
    void onChangePartsSelection();
    // The part's settings changed elsewhere (a rename in the time line, its undo): the name
    // row shows them when the part is the panel's.
    void UpdatePartInfo(KvPart* part);
    void OnUpdateChartSelection() { onChangePartsSelection(); }
    // The panel shows every attribute of the part whichever is current.
    void ChangeAttribute(KvAttributeKind) {}
    QtProperty* partNameRow() const { return m_pPartNameRow; }
    QtProperty* partTypeRow() const { return m_pPartTypeRow; }
    QtProperty* boundsTypeRow() const { return m_pBoundsTypeRow; }
    QtProperty* alphaBlendTypeRow() const { return m_pAlphaBlendTypeRow; }
    QtProperty* maskInfluenceRow() const { return m_pMaskInfluenceRow; }
    QtProperty* visibleInsideMaskRow() const { return m_pVisibleInsideMaskRow; }
    QtProperty* outputInfluenceRow() const { return m_pOutputInfluenceRow; }
    QtProperty* writeMaskRow() const { return m_pWriteMaskRow; }
    // The expanders: mask, shape, text, nine-slice, bone, mesh, constraint, instance, effect.
    enum Expander { MaskInfo, ShapeInfo, TextInfo, NinesInfo, BoneInfo, MeshInfo,
                    ConstraintInfo, InstanceInfo, EffectInfo, ExpanderCount };
    QtProperty* expander(Expander which) const { return m_expanders[which]; }
    const std::vector<KvPartType>& partTypeChoices() const { return m_partTypeChoices; }
    static const std::vector<KvAnimation*>& instanceCandidates();
    QLabel* popupLabel() const { return m_pPopupLabel; }
    EffectReferenceListener* effectReferenceListener() const
    {
        return m_pEffectReferenceListener;
    }

    // The bounds types the bounds choice offers for a part type.
    void setBoundsTypes_(KvPartType type, const KvBoundsType* projectList);
    // Selects the last choice whose text is text; none gives -1.
    void setCurrentStrEnumProperty(QtProperty* property, const std::string& text);
    void setCurrentIndexEnumProperty(QtProperty* property, int index);
    // Fits the part browser's pane to its rows after a part type change.
    void beginAdjustHeight();
    void endAdjustHeight();

    // The expanders' rows from the part shown.
    void updateMaskExpander();
    void updateShapeExpander();
    void updateTextExpander();
    void updateNinesExpander();
    void updateBoneExpander();
    void updateMeshExpander();
    void updateConstraintExpander();
    void updateInstanceExpander();
    void updateEffectExpander();
    void OnAddCharMap();
    void OnRemoveCharMap();
    void OnObjectRenamed(KvObject* object, const std::string& oldName);
    void OnChangeCellAttr();

    // Applies the predicate to the selected unlocked parts (else the part shown) as one
    // step, and deletes it.
    void changeParts_(KvPartPredicate* predicate);
    void changeValueBoneInfo(QtProperty* property);
    void changePopupConstraintDirection(QtProperty* property);
    void changeValueMesh(QtProperty* property);
    void onSourceAnimeComboBoxChangeAtPopupClose(QtProperty* property);

    // The row of a kind; null when the project offers no such row.
    QtProperty* attributeRow(KvAttributeKind kind) const;
    int attributeRowCount() const { return m_attributeRowCount; }
    static bool createKeyAtSetValue();

    const KvAttributeTraits* GetAttributeTraits(KvAttributeKind kind) const;
    bool GetCurrentCellMapSize(KvVector2& size) const;
    bool GetUnitRatio(KvAttributeKind kind, float& ratio) const;
    float ToUnitValue(KvAttributeKind kind, float value) const;
    float FromUnitValue(KvAttributeKind kind, float value) const;

    QtProperty* addAttributeToProperty(KvAttributeKind kind);

    QtProperty* addSubPropertyInt(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyDouble(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyEnum(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyString(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyText(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyCellPath(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyReference(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyAnchor(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyMargin(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyBool(QtProperty* parent, const QString& id);
    QtProperty* addSubPropertyButton(QtProperty* parent, const QString& id,
                                     const QString& buttonTextId);
    void setSubPropertyInt(QtProperty* parent, const QString& id, int value);
    void setSubPropertyDouble(QtProperty* parent, const QString& id, double value);
    void setSubPropertyEnum(QtProperty* parent, const QString& id, int index);
    void setSubPropertyBool(QtProperty* parent, const QString& id, bool value);
    void setSubPropertyString(QtProperty* parent, const QString& id, const QString& value);
    void setSubPropertyText(QtProperty* parent, const QString& id, const QString& value);
    void setSubPropertyCellPath(QtProperty* parent, const QString& id, const QString& path);
    void setSubPropertyReference(QtProperty* parent, const QString& id, const QString& value);
    void setSubPropertyReferenceListener(QtProperty* parent, const QString& id,
                                         QObject* listener);
    void setSubPropertyReferenceEditable(QtProperty* parent, const QString& id, bool editable);
    void setSubPropertyAnchor(QtProperty* parent, const QString& id,
                              KvAnchorButton::Anchor anchor);
    void setSubPropertyMargin(QtProperty* parent, const QString& id, const QMargins& margins);
    void setSubPropertyMarginLimit(QtProperty* parent, const QString& id, const QSize& limit);
    static QtProperty* findSubProperty(QtProperty* parent, const QString& id);

    // The managers, for the rows' owners and for tests.
    KvIntPropertyManager* intManager() const { return m_pIntManager; }
    KvDoublePropertyManager* doubleManager() const { return m_pDoubleManager; }
    QtBoolPropertyManager* boolManager() const { return m_pBoolManager; }
    KvHidePropertyManager* hideManager() const { return m_pHideManager; }
    KvGroupPropertyManager* groupManager() const { return m_pGroupManager; }
    KvPushButtonPropertyManager* pushButtonManager() const { return m_pPushButtonManager; }
    KvCellPathPropertyManager* cellPathManager() const { return m_pCellPathManager; }
    KvMarginPropertyManager* marginManager() const { return m_pMarginManager; }
    KvReferencePropertyManager* referenceManager() const { return m_pReferenceManager; }
    KvTextPropertyManager* textManager() const { return m_pTextManager; }
    QtStringPropertyManager* stringManager() const { return m_pStringManager; }
    QtEnumPropertyManager* enumManager() const { return m_pEnumManager; }
    KvAnchorPropertyManager* anchorManager() const { return m_pAnchorManager; }

    int getAttributeKind(QtProperty* property) override;
    QString getInterporateText(QtProperty* property) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    enum RefCalcType { RefCalcAdd = 0, RefCalcSub, RefCalcMul, RefCalcDiv, RefCalcSet };
    // Absolute and relative edits of the kind on the selected parts and frames; keys first
    // when keys are made at every edit.
    bool changeValue_(KvAttributeKind kind, float value);
    bool changeRefValue_(KvAttributeKind kind, RefCalcType calc, double operand);
    // Adds or removes keys of the kind (or of the listed kinds) on the selected parts and frames.
    bool changeKey_(KvAttributeKind kind, bool add, std::vector<KvAttributeKind>* kindList);
    void changeKeyFrameState(QTreeWidgetItem* item);
    // The group rows' key marks.
    void updateKeyFrameState();
    int getCurrentItemAttributeKind();
    bool isSelectedAttributeItem() const;
    void showPopup();
    void updatePopup(int value);
    void updatePopup(double value);
    void notifyCurrentAttributeChange(KvAttributeKind kind);
    // The operation and operand (or new value) an editor text asks for.
    static RefCalcType parseEditorText(const QString& text, double reported, double* operand);
    // A typed entry that reads as no number is refused with its reason beside the row, which
    // shows its value again, instead of being taken as the 0 the box made of it.
    bool refuseUnreadEntry_(QtProperty* property);

public Q_SLOTS:
    void valueChanged(QtProperty* property, int value);
    void valueChanged(QtProperty* property, double value);
    void valueChanged(QtProperty* property, bool value);
    void valueChanged(QtProperty* property, const QString& value);
    void valueClicked(QtProperty* property);
    void propertyChanged(QtProperty* property);
    void changeValueMaskInfo(QtProperty* property);
    void changeValueShapeInfo(QtProperty* property);
    void changeValueTextInfo(QtProperty* property);
    void changeValueNinesInfo(QtProperty* property);
    void itemChanged(QTreeWidgetItem* item, int column);
    void attributeItemClicked(QTreeWidgetItem* item, int column);
    void on_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_moveRow(QEvent* event, int direction);
    void valueDragChangeStart(int value);
    void valueDragChangeStart(double value);
    void valueDragChangeEnd();
    void on_btnCreateKey_toggled(bool checked);
    void on_btnAdjustHeight_toggled(bool checked);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clearAttributeRows_();
    void updateAvailability_();
    void cleanPartInfo();
    void createExpanders_();
    void fillTextChoices_();
    QStringList charMapNames_() const;
    void createPartRows_();
    void fillPartRows_(KvPart* part);
    void fillPartTypeChoices_(KvPart* part);
    void placeExpander_(Expander which, bool shown);
    void placePopup_(const QString& text);
    void _partChangeOnTimer();
    bool isSubPropertyOf_(Expander which, QtProperty* property) const;
    // The part rows' choices and flags, applied to the selected parts.
    void choosePartType_(int index);
    void chooseBoundsType_(int index);
    void chooseBlendType_(int index);
    void changePartFlag_(QtProperty* row, bool value);
    // The selected parts of the time line's selection, in selection order.
    std::list<KvPart*> selectedParts_() const;
    // The parts the part predicates take: the part tree's selection, else the part shown.
    std::list<KvPart*> selectedPartsOrShown_() const;
    // Writes the row's value into a copy of each selected part that concerns takes, and
    // records the copies that differ, all in one step.
    template <class Concerns, class Write>
    void changePartInfos_(QtProperty* property, Concerns&& concerns, Write&& write);
    void createBrowser();
    void createManager(QObject* parent);
    void createFactory(QObject* parent);
    void connectFactory(QtTreePropertyBrowser* browser);
    int decimalDigits() const;
    bool pixelUnit() const;
    template <class Manager>
    QtProperty* addSubProperty_(Manager* manager, QtProperty* parent, const QString& id);
    QtProperty* addBoolRow_(QtBoolPropertyManager* manager, const QString& name);

    Ui::AttributeWidget* m_pForm = nullptr;
    KvProject* m_pProject = nullptr;
    KvAnimation* m_pAnimation = nullptr;
    KvPart* m_pPart = nullptr;
    KvPart* m_pPreviousPart = nullptr;
    int m_frame = 0;
    int m_attributeRowCount = 0;
    KvPartType m_previousPartType = KvPartType::invalid;
    // The type of the part the rows were last set up for.
    KvPartType m_rowsPartType = KvPartType::invalid;
    bool m_fillingConstraint = false;
    int m_enterMoveDirection = 0;
    int m_enterMoveTimerId = -1;
    attributePrivateBrowser* m_pAttributeBrowserPrivate = nullptr;
    partPrivateBrowser* m_pPartBrowserPrivate = nullptr;
    EffectReferenceListener* m_pEffectReferenceListener = nullptr;
    const KvBoundsType* m_pProjectBoundsTypes = nullptr;
    const KvBlendType* m_pProjectBlendTypes = nullptr;
    std::vector<KvPartType> m_partTypeChoices;
    std::map<std::string, int> m_effectNameIndex;

    QtBoolPropertyManager* m_pBoolManager = nullptr;
    KvIntPropertyManager* m_pIntManager = nullptr;
    KvDoublePropertyManager* m_pDoubleManager = nullptr;
    QtStringPropertyManager* m_pStringManager = nullptr;
    KvTextPropertyManager* m_pTextManager = nullptr;
    KvCellPathPropertyManager* m_pCellPathManager = nullptr;
    KvReferencePropertyManager* m_pReferenceManager = nullptr;
    KvAnchorPropertyManager* m_pAnchorManager = nullptr;
    KvMarginPropertyManager* m_pMarginManager = nullptr;
    QtEnumPropertyManager* m_pEnumManager = nullptr;
    KvGroupPropertyManager* m_pGroupManager = nullptr;
    KvSpacePropertyManager* m_pSpaceManager = nullptr;
    KvPushButtonPropertyManager* m_pPushButtonManager = nullptr;
    KvHidePropertyManager* m_pHideManager = nullptr;
    KvWarningPropertyManager* m_pWarningManager = nullptr;

    QtCheckBoxFactory* m_pCheckBoxFactory = nullptr;
    KvSpinBoxFactory* m_pSpinBoxFactory = nullptr;
    KvDoubleSpinBoxFactory* m_pDoubleSpinBoxFactory = nullptr;
    QtEnumEditorFactory* m_pEnumFactory = nullptr;
    KvPushButtonFactory* m_pPushButtonFactory = nullptr;
    QtLineEditFactory* m_pLineEditFactory = nullptr;
    KvTextEditFactory* m_pTextEditFactory = nullptr;
    KvCellPathEditFactory* m_pCellPathFactory = nullptr;
    KvReferenceEditFactory* m_pReferenceFactory = nullptr;
    KvAnchorEditFactory* m_pAnchorFactory = nullptr;
    KvMarginEditFactory* m_pMarginFactory = nullptr;

    QtProperty* m_expanders[ExpanderCount] = {};
    QtProperty* m_pPartNameRow = nullptr;
    QtProperty* m_pPartTypeRow = nullptr;
    QtProperty* m_pBoundsTypeRow = nullptr;
    QtProperty* m_pAlphaBlendTypeRow = nullptr;
    QtProperty* m_pMaskInfluenceRow = nullptr;
    QtProperty* m_pVisibleInsideMaskRow = nullptr;
    QtProperty* m_pOutputInfluenceRow = nullptr;
    QtProperty* m_pWriteMaskRow = nullptr;
    QLabel* m_pPopupLabel = nullptr;
    bool m_intDragging = false;
    bool m_doubleDragging = false;
    int m_intDragStart = 0;
    double m_doubleDragStart = 0.0;
    int m_intDragTotal = 0;
    double m_doubleDragTotal = 0.0;
    bool m_updatingKeyState = false;

    // The attribute rows of the current project, both ways.
    std::map<QtProperty*, KvAttributeKind> m_kindOfRow;
    std::map<KvAttributeKind, QtProperty*> m_rowOfKind;
};

// The one panel; null while none exists.
extern AttributeWidget* AttributeFloating;
