#pragma once
// The five boxes of the project compatibility page: the feature switches, premultiplied
// alpha, the other image and instance limits, the signal settings file, and the target
// player with its attribute kinds. Each builds its controls and texts; the compatibility
// page loads, saves and reacts to them through the members.

#include <QWidget>

#include <map>
#include <string>

class KvIntegerEdit;
class KvPushButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

class CompatibilityPageFunction : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilityPageFunction(QWidget* parent);

    // Registers box under the feature name and gives it the feature's text and hint.
    void setFeature(QCheckBox* box, const std::string& name);

    // Every feature box with its feature name, the hidden soft mask box included.
    std::map<QCheckBox*, std::string> checkboxes;

    QCheckBox* CB_EnableEffectFeature;
    QCheckBox* CB_EnableMaskFeature;
    QCheckBox* CB_EnableClippingMaskFeature;
    QCheckBox* CB_EnableSoftMaskFeature;
    QCheckBox* CB_EnableWriteMaskFeature;
    QCheckBox* CB_EnableBoneMeshFeature;
    QCheckBox* CB_EnableTextFeature;
    QCheckBox* CB_EnableSoundFeature;
    QCheckBox* CB_EnableShapeFeature;
    QCheckBox* CB_EnableNinesliceFeature;

public slots:
    // The mask kinds are usable only with masks; their ticks stay while they are disabled.
    void on_CB_EnableMaskFeature_stateChanged(int);
};

class CompatibilityPagePMA : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilityPagePMA(QWidget* parent);

    QCheckBox* CB_convertImageToPMA;
    QCheckBox* CB_blendImageAsPMA;
    QCheckBox* CB_unpremultiplyAlpha;
    KvPushButton* Btn_setPMAforVer5;
};

class CompatibilityPageOther : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilityPageOther(QWidget* parent);

    QCheckBox* CB_VertexFloat;
    QCheckBox* CB_IntegerizeAttrXYPosValue;
    QCheckBox* CB_AllowNPOT;
    QComboBox* ImageWidthMaxPopupBox;
    QComboBox* ImageHeightMaxPopupBox;
    KvIntegerEdit* Edit_InstanceStackMax;
};

class CompatibilityPageSignal : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilityPageSignal(QWidget* parent);

    QComboBox* SignalPopupBox;
    KvPushButton* SignalEditButton;
    KvPushButton* SignalCreateButton;
    KvPushButton* SignalDeleteButton;
    KvPushButton* SignalExportButton;
};

class CompatibilityPageAttribute : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilityPageAttribute(QWidget* parent);

    QComboBox* PlayerPopupBox;
    QListWidget* AttributeListBox;
    KvPushButton* customFileOpenButton;
    KvPushButton* ButtonUpdate;
};
