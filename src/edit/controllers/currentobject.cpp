// Making the project tree's object current.

#include "edit/controllers/controller.h"

#include "edit/controllers/editorviewport.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <typeinfo>

namespace {
// The exact class: a subclass is not the kind the tree shows.
template <class T>
T* exactly(KvObject* object)
{
    // Compares the dynamic type, so object must not be null: typeid of a dereferenced null pointer
    // throws. The caller returns early for null.
    return typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}
} // namespace

// Tries the exact types one after another and hands the match to its own setter. An object of no
// listed type changes nothing current but is still passed to the tree for expansion.
bool KvController::SetCurrentObject(KvObject* object)
{
    if (!object)
        return false;
    KvEditorViewPort& views = KvGetEditorViewPort();
    KvObject* expanded = object;
    if (auto* pack = exactly<KvAnimePack>(object)) {
        // An empty pack passes null, so no animation is current afterwards.
        SetCurrentAnimation(pack->animes().empty() ? nullptr : pack->animes().begin()->second);
    } else if (auto* map = exactly<KvCellMap>(object)) {
        SetCurrentCellMap(map, true);
    } else if (exactly<KvImage>(object)) {
        // No current image is set here; only the tree's selection follows.
        views.projectTreeSetCurrentObject(object, false);
    } else if (auto* effect = exactly<KvEffectFile>(object)) {
        SetCurrentEffect(effect);
        // SetCurrentEffect touches the project alone, so the tree is told separately.
        views.projectTreeSetCurrentObject(object, true);
    } else if (auto* animation = exactly<KvAnimation>(object)) {
        SetCurrentAnimation(animation);
    } else if (auto* sequences = exactly<KvSequencePack>(object)) {
        SetCurrentSequencePack(sequences);
        KvSequence* first =
            sequences->sequences().empty() ? nullptr : sequences->sequences().begin()->second;
        SetCurrentSequence(first);
        // The tree opens at the sequence now shown; for an empty pack it opens at the pack itself.
        if (first)
            expanded = first;
    } else if (auto* sequence = exactly<KvSequence>(object)) {
        SetCurrentSequence(sequence);
    } else if (auto* sounds = exactly<KvAudioPack>(object)) {
        SetCurrentAudioPack(sounds);
        views.projectTreeSetCurrentObject(object, false);
    }
    return views.projectTreeExpandTree(expanded);
}

void KvController::SetCurrentCharMap(KvCharMap* map, bool updateProjectTree)
{
    if (m_project)
        m_project->setCurrentCharMap(map);
    // The tree follows even when no project is open.
    if (updateProjectTree)
        KvGetEditorViewPort().projectTreeSetCurrentCharMap(map);
}

void KvController::SetCurrentEffect(KvEffectFile* effect)
{
    if (m_project)
        m_project->setCurrentEffect(effect);
}

void KvController::SetCurrentTexture(TextureInfo* texture)
{
    if (m_project)
        m_project->setCurrentTexture(texture);
}

void KvController::SetCurrentSequencePack(KvSequencePack* pack)
{
    if (m_project)
        m_project->setCurrentSequencePack(pack);
    // Playback stops whether or not a project is open, and also when the same pack is set again.
    KvGetEditorViewPort().playbackStop();
}

void KvController::SetCurrentAudioPack(KvAudioPack* pack)
{
    if (m_project)
        m_project->setCurrentAudioPack(pack);
    KvGetEditorViewPort().playbackStop();
}

void KvController::SetCurrentTextureList(KvTextureList* list)
{
    // Null is passed on like any other list.
    if (m_project)
        m_project->setTextureListInUse(list);
    KvGetEditorViewPort().playbackStop();
}
