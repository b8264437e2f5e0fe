/*
 * Keeps one shared holder between create and destroy and passes requests on to the time line. Most
 * calls look up the panel afresh and do nothing when there is none, so no panel pointer is kept
 * here. Selecting an item and asking whether one is selected go through the model instead, so
 * those two need InitModel first.
 */
#include "views/timeline/modelframecontrolholder.h"

#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/modelframecontrolkv6.h"

#include "model/anim/animation.h"
#include "model/part/part.h"

namespace {
ModelFrameControlHolder* gHolder = nullptr;
}

// Defined here, where the model's full type is included, because the header just declares it and
// unique_ptr needs the complete type to delete it.
ModelFrameControlHolder::~ModelFrameControlHolder() = default;

void ModelFrameControlHolder::create()
{
    if (!gHolder)
        gHolder = new ModelFrameControlHolder();
}

void ModelFrameControlHolder::destroy()
{
    delete gHolder;
    // Cleared so that getHolder reports null and a later create can make a new holder.
    gHolder = nullptr;
}

ModelFrameControlHolder* ModelFrameControlHolder::getHolder()
{
    return gHolder;
}

void ModelFrameControlHolder::InitModel(int)
{
    // The old model is destroyed before the new one is built; assignment alone would let both
    // exist for a moment. Pointers into the old model's rows end here.
    model.reset();
    model = std::make_unique<ModelFrameControlKV6>();
}

void ModelFrameControlHolder::UpdateContent(bool a, bool b, bool c)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->UpdateContent(a, b, c);
}

void ModelFrameControlHolder::Rebuild(KvObject* animation)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel()) {
        // A null or an object that is not an animation reaches the panel as null, unlike
        // updatePart, which drops such objects.
        panel->Rebuild(dynamic_cast<KvAnimation*>(animation));
        panel->UpdateContent(true, true, true);
    }
}

void ModelFrameControlHolder::ChartZoomIn()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->ChartZoomIn();
}

void ModelFrameControlHolder::ChartZoomOut()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->ChartZoomOut();
}

void ModelFrameControlHolder::updatePart(KvObject* object)
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    KvPart* part = dynamic_cast<KvPart*>(object);
    if (!panel || !part)
        return;
    panel->UpdatePart(part);
    panel->UpdateContent(true, true, true);
}

void ModelFrameControlHolder::setWidgetEnable(bool enabled)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->SetEnabled(enabled);
}

void ModelFrameControlHolder::SetActiveItem(bool only, KvAtom* part, std::string tag)
{
    if (model)
        model->SetActiveItem(only, part, tag);
}

KvAttributeKind ModelFrameControlHolder::GetActiveAttribute()
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? static_cast<KvAttributeKind>(panel->GetActiveAttribute())
                 : KvAttributeKind::invalid;
}

bool ModelFrameControlHolder::IsChartFocused()
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel && panel->IsChartFocused();
}

bool ModelFrameControlHolder::isItemSelected(KvAtom* part)
{
    return model && model->isSelectedItem(part);
}

void ModelFrameControlHolder::TreeFoldOrExpand()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->TreeFoldOrExpand();
}

void ModelFrameControlHolder::TreeExpandActivePartAttributeLinesOnly()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->TreeExpandActivePartAttributeLinesOnly();
}
