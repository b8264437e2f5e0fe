#pragma once
// The fixture pack in the current project of the editing state, with an animation and part
// made current on demand.

#include "../undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"

namespace edittest {

struct CurrentPack : LoadedPack {
    explicit CurrentPack(const std::function<std::string(std::string)>& edit = {}) : LoadedPack(edit)
    {
        gController.SetCurrentProject(project.get(), true);
    }
    ~CurrentPack() { gController.SetCurrentProject(nullptr, true); }
    CurrentPack(const CurrentPack&) = delete;
    CurrentPack& operator=(const CurrentPack&) = delete;

    void select(const char* animation, const char* partName)
    {
        project->setCurrentAnimation(pack->anime(animation));
        project->setCurrentPart(partName ? part(partName) : nullptr);
    }
    KvPart* part(const char* name) const { return pack->model()->findPart(name); }
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(pack); }
};

// The value of a decimal key.
inline float decimalOf(const KvKeyframe* key)
{
    return static_cast<const KvTAttrValue<float>*>(key->value)->value;
}

} // namespace edittest
