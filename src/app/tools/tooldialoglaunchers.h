#pragma once
// The launchers of the batch tools (length scaling, resizing, cell-map reference change, key
// optimisation, key copy with an attribute choice): each gathers the animations to work on
// in the animation selector, shows the tool's panel and, on OK, applies the tool as one model
// controller operation. The length scaler, resizer and key optimiser keep their parameters
// for the whole run.

#include "app/tools/objectselector.h"
#include "edit/controllers/animationlengthscalerparams.h"
#include "edit/undo/cellmapreferencechangerparams.h"
#include "foundation/values/vector.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class KvAnimation;
class KvCellMap;
class KvKeyOptimizerParams;
class KvObject;
class KvProject;
class QWidget;

struct KvAnimeSelectorParams {
    QWidget* parent = nullptr;
    QWidget* panel = nullptr;
    KvProject* project = nullptr;
    const std::string* title = nullptr;
    // In: the objects that start ticked; out: the chosen animations.
    std::vector<KvObject*>* selection = nullptr;
    bool includeSetup = true;
};

// The tool dialogs and the batch operations these launchers reach, which belong to later
// views and to the model controller's animation operations. While none is registered every
// call is logged and answers "cancelled" (false, no panel).
class IKvToolDialogs {
public:
    virtual ~IKvToolDialogs() = default;

    // The selector with its rows, the panel above them; writes each row's isChecked; true on OK.
    virtual bool runObjectSelector(const KvAnimeSelectorParams& params, const QString& topLabel,
                                   const QString& title, std::vector<KvObjectCheckState>& rows);
    // The tool panels: each starts from the record and writes the user's choice back into it.
    virtual QWidget* lengthScalerPanel(KvProject* project, KvAnimationLengthScalerParams* params);
    virtual QWidget* resizerPanel(KvVector3* magnification);
    virtual QWidget* cellmapReferencePanel(KvCellmapReferenceChangerParams* params,
                                           bool optionsEnabled);
    // The reference changer's panel run as a modal dialog of its own; true on OK.
    virtual bool runCellmapReferenceDialog(QWidget* panel);
    virtual QWidget* keyOptimizerPanel(KvProject* project, KvKeyOptimizerParams* params);
    // The attribute selector with presets; true with the chosen kinds when accepted.
    virtual bool selectAttributesWithPresets(QWidget* parent, KvProject* project,
                                             const std::vector<int>& offered,
                                             std::vector<int>* chosen);

    virtual bool scaleAnimationLength(const std::vector<KvAnimation*>& animations,
                                      KvAnimationLengthScalerParams& params);
    virtual bool resizeAnimationAndBoneParts(KvProject* project,
                                             const std::vector<KvObject*>& objects,
                                             const KvVector3& magnification);
    virtual bool changeCellmapReference(const std::vector<KvAnimation*>& animations,
                                        const KvCellmapReferenceChangerParams& params);
    virtual bool optimizeKey(const std::vector<KvAnimation*>& animations,
                             const KvKeyOptimizerParams& params);
    virtual bool copyKeyframe(bool cut, bool useChosen, const std::vector<int>& chosen,
                              bool frameValuesAsKeys);
};

IKvToolDialogs& KvGetToolDialogs();
// Not owned. Null brings the built-in back. Returns the previous registration.
IKvToolDialogs* KvSetToolDialogs(IKvToolDialogs* dialogs);

bool Kv7_OpenAnimeSelector(const KvAnimeSelectorParams& params);
bool Kv7_OpenAnimationLengthScalerDialog(QWidget* parent, KvProject* project,
                                         std::vector<KvObject*>* selection,
                                         KvAnimationLengthScalerParams* params);
bool Kv7_OpenAnimeResizeDialog(QWidget* parent, KvProject* project,
                               std::vector<KvObject*>* selection, KvVector3* magnification);
bool Kv7_OpenCellmapReferenceChangerDialog(QWidget* parent, KvProject* project,
                                           std::vector<KvObject*>* selection,
                                           KvCellmapReferenceChangerParams* params);
bool Kv7_OpenCellmapReferenceChangerDialogSelectedOnly(QWidget* parent, KvProject* project,
                                                       KvCellmapReferenceChangerParams* params);
bool Kv7_OpenKeyOptimizerDialog(QWidget* parent, KvProject* project,
                                std::vector<KvObject*>* selection, KvKeyOptimizerParams* params);

bool OpenAnimationLengthScalerDialog(QWidget* parent, KvProject* project);
bool OpenAnimeResizeDialog(QWidget* parent, KvProject* project);
bool OpenCellmapReferenceChanger(QWidget* parent, KvProject* project);
bool OpenCellmapReferenceChangerDialogSelectedOnly(QWidget* parent, KvProject* project);
bool OpenKeyOptimizerDialog(QWidget* parent, KvProject* project);
bool OpenAttributeSelector(QWidget* parent, const std::string* command, KvProject* project);

// The parameters the launchers keep between calls.
KvAnimationLengthScalerParams& KvKeptLengthScalerParams();
KvVector3& KvKeptResizeMagnification();
KvKeyOptimizerParams& KvKeptKeyOptimizerParams();
