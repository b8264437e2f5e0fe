#pragma once
// Where in a project a log line's data lies, as a chain of key=value elements each ended by
// ":", from the project file down to a keyframe:
//   pf=game:af=anim/a.kvae:anime=walk:part=arm:attr=POSX:frame=12:
// Parent arguments may be null (a missing parent is taken from the object where it knows
// one); the object whose element a function adds must not be null.

#include "model/attr/attributekind.h"

#include <string>

class KvAnimation;
class KvEffectFile;
class KvAnimePack;
class KvCell;
class KvCellMap;
class KvPart;
class KvPartAnime;
class KvProject;
class KvSequencePack;

// The project used when none is given, and whether the project element shows its full
// path (initially none and true). Converters set a project while they work on it.
void KvSetProjectLocationString(KvProject* project, bool fullPath);

// "pf=" + the project file's path (or its name only) + ":"; empty without any project.
std::string KvMakeProjectLocationString(KvProject* project);
std::string KvMakeAnimePackLocationString(KvAnimePack* pack, KvProject* project);
std::string KvMakeAnimationLocationString(KvAnimation* animation, KvAnimePack* pack,
                                          KvProject* project);
std::string KvMakePartAnimeLocationString(KvPartAnime* partAnime, KvAnimation* animation,
                                          KvAnimePack* pack, KvProject* project);
std::string KvMakePartLocationString(KvPart* part, KvAnimePack* pack, KvProject* project);
std::string KvMakeAttrLocationString(KvAttributeKind kind, KvPartAnime* partAnime,
                                     KvAnimation* animation, KvAnimePack* pack,
                                     KvProject* project);
std::string KvMakeKeyframeLocationString(int frame, KvAttributeKind kind, KvPartAnime* partAnime,
                                         KvAnimation* animation, KvAnimePack* pack,
                                         KvProject* project);
std::string KvMakeCellMapLocationString(KvCellMap* cellMap, KvProject* project);
std::string KvMakeCellLocationString(KvCell* cell, KvCellMap* cellMap, KvProject* project);
std::string KvMakeEffectFileLocationString(KvEffectFile* effect, KvProject* project);
std::string KvMakeSequencePackLocationString(KvSequencePack* pack, KvProject* project);
