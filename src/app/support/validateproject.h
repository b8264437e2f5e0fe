#pragma once
// The check of a freshly loaded project: what it can repair it repairs (instance links,
// interpolated setup keys, mesh data, part names), what it cannot it reports, in message
// boxes when interactive and in the log otherwise; a run without a window never waits for
// an answer. And the warnings about files of one kind that share a name.

#include <functional>
#include <string>
#include <vector>

class KvPartAnime;
class KvProject;

// The repairs and dialogs this check calls that live elsewhere; each does nothing while
// empty.
struct KvValidationLinks {
    // Every instance part linked to its animation by name.
    std::function<void(KvProject*)> linkInstanceToAnime;
    // Part names made unique where instance parts need it.
    std::function<void(KvProject*)> correctPartNameForInstance;
    // The user confirms the queued resizes of cell maps, then of animations.
    std::function<void()> queryRequestedResizeCellMaps;
    std::function<void()> queryRequestedResizeAnimations;
    // The help page of a text key.
    std::function<void(const std::string&)> openHelp;
};
const KvValidationLinks& KvGetValidationLinks();
// Returns the previous links.
KvValidationLinks KvSetValidationLinks(KvValidationLinks links);

void KvValidateProject(KvProject* project, bool interactive);

// Logs every effect part whose effect file (by exact file name) the project lacks.
void KvWarnPartsReferToUnavailableEffect(KvProject* project);
// Logs the keys of attributes the target player does not support; true when there are any.
bool KvWarnUnsupportsAttributesUsed(KvProject* project);
// The part animations outside setup animations of mesh parts with CELL keys, in map order.
std::vector<KvPartAnime*> KvEnumCellKeyOfMeshPartsInAnimation(KvProject* project);
// Repairs the mesh data of every pack; true when any changed.
bool isMeshVertexNumError(KvProject* project);
bool isMeshBindingError(KvProject* project);
// Each shows one warning listing the files of its kind that share a file name.
void KvWarnOverlappedAnimeFilename(KvProject* project);
void KvWarnOverlappedEffectFilename(KvProject* project);
void KvWarnOverlappedSequenceFilename(KvProject* project);
void KvWarnOverlappedAudioFilename(KvProject* project);
void KvWarnUsingDisabledFeature(KvProject* project);
