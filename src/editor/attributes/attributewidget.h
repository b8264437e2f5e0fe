#pragma once
// The attribute panel: the part browser (the part's own settings) over the attribute
// browser (one row per attribute kind the project offers, under its group row).

#include "editor/attributes/panelproperties.h"
#include "editor/attributes/privatebrowser.h"
#include "model/attr/attributekind.h"

#include <QMargins>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class KvAnimation;
class KvPart;
class KvProject;
class QToolButton;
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
    QToolButton* btnCreateKey = nullptr;
    QToolButton* btnSettings = nullptr;
    QToolButton* btnAdjustHeight = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QSplitter* splitter = nullptr;
    QtTreePropertyBrowser* partbrowser = nullptr;
    QtTreePropertyBrowser* attributebrowser = nullptr;
    void setupUi(QWidget* panel);
};
} // namespace Ui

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
    void setCurrentPart_(KvAnimation* animation, KvPart* part);
    // Shows the part of the project's current animation; null shows none. A locked part is
    // shown greyed and takes no edit.
    void ChangePart(KvPart* part);
    void UpdateAvailability() { updateAvailability_(); }
    // Shows each row's value, key mark and interpolation at the current frame.
    void Update();
    void ChangeTime(int frame);
    // The part name row after the time line's selection changed: "*" for several parts.
    void onChangePartsSelection();
    QtProperty* partNameRow() const { return m_pPartNameRow; }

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
    // The operation and operand (or new value) an editor text asks for.
    static RefCalcType parseEditorText(const QString& text, double reported, double* operand);

public Q_SLOTS:
    void valueChanged(QtProperty* property, int value);
    void valueChanged(QtProperty* property, double value);
    void valueChanged(QtProperty* property, bool value);
    void itemChanged(QTreeWidgetItem* item, int column);
    void valueDragChangeStart(int value);
    void valueDragChangeStart(double value);
    void valueDragChangeEnd();
    void on_btnCreateKey_toggled(bool checked);
    void on_btnAdjustHeight_toggled(bool checked);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void clearAttributeRows_();
    void updateAvailability_();
    void cleanPartInfo();
    void createBrowser();
    void createManager(QObject* parent);
    void createFactory(QObject* parent);
    void connectFactory(QtTreePropertyBrowser* browser);
    int decimalDigits() const;
    bool pixelUnit() const;
    template <class Manager>
    QtProperty* addSubProperty_(Manager* manager, QtProperty* parent, const QString& id);

    Ui::AttributeWidget* m_pForm = nullptr;
    KvProject* m_pProject = nullptr;
    KvAnimation* m_pAnimation = nullptr;
    KvPart* m_pPart = nullptr;
    KvPart* m_pPreviousPart = nullptr;
    int m_frame = 0;
    int m_attributeRowCount = 0;
    int m_enterMoveDirection = 0;
    int m_enterMoveTimerId = -1;
    attributePrivateBrowser* m_pAttributeBrowserPrivate = nullptr;
    partPrivateBrowser* m_pPartBrowserPrivate = nullptr;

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

    QtProperty* m_pPartNameRow = nullptr;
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
