#pragma once
// The model operations that command handlers call and that the controllers do not offer yet.
// The built-in forms make the plain edit with the undo objects (frames, a new part, the
// setup-mode switch), hand labels to the controller's label edits or, where that is not
// enough for a sound result, log and change nothing (the part clipboard, the
// deprecated-feature converter). The controllers register theirs.

#include "model/attr/attributekind.h"
#include "model/object/node.h"
#include "model/part/parttype.h"

#include <string>
#include <vector>

class KvAnimation;
class KvCell;
class KvKeyOptimizerParams;
class KvObject;
struct ImportPsdOption;
struct KvChangeAttributeParams;
struct KvDeprecatedFeaturesConverterSettings;
class KvLabel;
class KvPart;
class KvProject;
class KvTextureList;
class KvVector2;
class TextureInfo;

class IKvCommandOperations {
public:
    virtual ~IKvCommandOperations() = default;

    // Frames of the current animation. Insertion opens no undo group (the caller groups);
    // deletion also removes the labels in the range, in one group. With the time line's
    // "totalFrameLinkEndFrame" the start and end frames follow.
    virtual void InsertAnimationFrame(int frame, int count);
    virtual void DeleteAnimationFrame(int frame, int count);

    // Keys: the previous key copied to the frame (kind -1: every kind), the selected chart
    // keys flipped, the clipboard's keys pasted (null part and frame -1: where the time line
    // stands), keys optimised, interpolation changed over the record's targets.
    virtual void DuplicatePreviousKeyframe(int frame, KvAttributeKind kind, KvPart* part);
    virtual void FlipKeyframeSelected();
    virtual void PasteKeyframe(bool insert, KvPart* part, int frame);
    virtual void OptimizeKeyInPart(KvAnimation* animation, KvPart* part,
                                   const KvKeyOptimizerParams& params);
    virtual void OptimizeKeyInSelection(KvAnimation* animation);
    // The current part's CELL key at the current frame set to the cell.
    virtual void changeAttributeCellValueOnTime(KvCell* cell);
    virtual void ChangeInterpolationType(const KvChangeAttributeParams& params, int type,
                                         float intensity);

    // Labels; a null animation is the current one, frame -1 the current frame. Each is one
    // step on the current animation's pack.
    virtual void createLabel(KvAnimation* animation, std::string& name, int frame);
    virtual void deleteLabel(KvAnimation* animation, KvLabel* label);
    virtual void renameLabel(KvAnimation* animation, KvLabel* label, std::string& name);
    virtual void offsetLabel(KvAnimation* animation, int from, int offset);
    // Both in one group.
    virtual void deleteAllLabels(KvAnimation* animation);
    virtual void deleteLabelsInPlaybackRange(KvAnimation* animation);

    // A new part placed relative to parent, made current, with its type's default keys at
    // frame 0 (in the setup animation for the setup types) and, for a non-zero initial
    // position, POSX and POSY keys; one group. Null when none was made.
    virtual KvPart* CreatePart(const std::string& name, KvPartType type, KvPart* parent,
                               KvNodeOffset placement, const KvVector2* initialPosition);
    // The part clipboard and deletion of the selected parts of the current animation.
    virtual void DeleteParts();
    virtual void CopyParts(bool cut, bool withAnimes, bool withDescendants);
    virtual void DuplicateParts(bool copyAnime);
    virtual void PasteParts(KvAnimation* animation, KvPart* destination);

    virtual void ToggleSetupMode();
    // The object renamed with every reference to its old name, as one step.
    virtual void RenameObjectName(KvObject* object, const std::string& name);

    // The project's texture list: a new file under the name that becomes the project's list
    // (null when none was made), images the user picks added to a list, one texture removed.
    virtual KvTextureList* CreateTextureListFile(const std::string& name);
    virtual void addTexrureList(KvTextureList* list);
    virtual void removeTexrure(TextureInfo* texture);

    // Files brought into the project as resources (import: images into the current cell map's
    // folder); the PSD import with the stored options' dialog, or of one file; the filter of
    // the PSD file chooser.
    virtual void OnDropFiles(const std::vector<std::string>& files, bool import);
    virtual void importPsd(const ImportPsdOption& option);
    virtual void importPsd(const std::string& path);
    virtual std::string psdFileFilters();

    // The open project converted in place.
    virtual void convertDeprecatedFeaturesInProject(
        KvProject* project, KvDeprecatedFeaturesConverterSettings& settings);
    // One project file converted; false when it could not be.
    virtual bool convertDeprecatedFeaturesInProjectFile(
        const std::string& path, KvDeprecatedFeaturesConverterSettings& settings);
};

// The controllers' operations, for the editor's install to register; the PSD import with the
// stored options, the file chooser's filter and the converter stay the built-in ones.
IKvCommandOperations& KvControllerCommandOperations();

// The registered operations, never null: the built-in ones while none is registered.
IKvCommandOperations& KvGetCommandOperations();
// Not owned. Null brings the built-in back. Returns the previous registration (null for the
// built-in).
IKvCommandOperations* KvSetCommandOperations(IKvCommandOperations* operations);
