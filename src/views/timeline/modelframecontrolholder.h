#pragma once
// The one door through which the rest of the editor drives the time line: it owns the time
// line's model and hands the controllers' requests to the model or straight to the panel.

#include "model/attr/attributekind.h"

#include <memory>
#include <string>

class IModelFrameControl;
class KvAtom;
class KvObject;

class ModelFrameControlHolder {
public:
    virtual ~ModelFrameControlHolder();

    // Makes the one holder; a second call keeps the first.
    static void create();
    // Deletes the holder and its model; nothing without one.
    static void destroy();
    // Null before create.
    static ModelFrameControlHolder* getHolder();

    // A new, empty model in place of the old one; every kind makes the same model.
    void InitModel(int kind);
    void UpdateContent(bool a, bool b, bool c);
    // The panel shows the animation (null empties it), then refreshes everything.
    void Rebuild(KvObject* animation);
    void RePaint() {}
    void ChartZoomIn();
    void ChartZoomOut();
    void updatePart(KvObject* part);
    void setWidgetEnable(bool enabled);
    void Invoke_TimeUpdate() {}
    void SetActiveItem(bool only, KvAtom* part, std::string tag);
    KvAttributeKind GetActiveAttribute();
    bool IsChartFocused();
    bool isItemSelected(KvAtom* part);
    void TreeFoldOrExpand();
    void TreeExpandActivePartAttributeLinesOnly();

    // Null before the first InitModel.
    std::unique_ptr<IModelFrameControl> model;

private:
    ModelFrameControlHolder() = default;
};
