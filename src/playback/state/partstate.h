#pragma once
// The evaluated state of one part of a model at the current frame of one animation state:
// the attribute values with what the parent passes on, the matrices, the quad with its
// colours and texture coordinates, and the objects the part's type owns (the child state of
// an instance part). KvAnimeState owns one per part and updates them parents first:
//
//   state.initialize(animation);   // builds the part states
//   state.currentFrame = 12;
//   state.update();                // every KvPartState::update(), then the draw order
//
// Keys are read at the owning state's frame truncated to a whole number; the current
// animation's keys override the setup animation's.

#include "foundation/values/vector.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/deformattr.h"
#include "model/attr/value/effectattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/attr/value/vertexanime.h"
#include "model/part/part.h"
#include "model/part/partstatebase.h"

#include <cstdint>

class KvAnimation;
class KVOpenGLProgramObject;
class KvAnimeState;
class KvAttrKeyList;
class KvCell;
class KvEffectFile;
class KvEffectRenderV3;
class KvMeshPart;
class KvPartAnime;
struct KvShaderInfo;

// The next value of the process-wide seed generator of effect parts (a 32-bit xorshift with
// the shifts 13, 17 and 15). A project's initialisation restarts it.
uint32_t KvNextGlobalRand();

// The last frame, in the parent's time, at which an instance plays; 100000 when it loops
// for ever.
int getInstanceEndtime(const KvInstanceAttr& value, KvAnimation* animation);
// The referenced animation's frame at parent time t, or -1. ranOut is set when the play
// count ran out; fraction receives the fractional part of the local time.
int getInstancePlayTime(float t, const KvInstanceAttr& value, KvAnimation* animation,
                        KvAnimation* refAnimation, bool* ranOut = nullptr,
                        float* fraction = nullptr);
// Mask parts, and shape, text and nine-slice parts whose value is marked as a mask.
bool KvIsMaskPart(const KvPart& part);
// Whether the layout view shows masks as masks ("maskDisp" on, "showOutline" off); without
// options it does.
bool KvMaskDisplayed();
// Whether the current project composes the part states' matrices the ver. 4 way, from flat
// positions, angles and scales, rather than as products down the tree.
bool KvPartMatricesFlat();

class KvPartState : public KvPartStateBase {
public:
    KvPartState();
    KvPartState(const KvPartState&) = delete;
    KvPartState& operator=(const KvPartState&) = delete;
    // Leaves the part's list of states and deletes the child state.
    ~KvPartState() override;

    // Binds the state to a part and its key data (either may be null) and builds what the
    // part's type needs: part values, the child state of an instance part, the cell of a
    // mesh part.
    void initialize(KvAnimeState* owner, KvPart* part, KvPartAnime* keys);

    // The playback clock: the frame, speed and frame delta, then the evaluation.
    virtual void update();
    // Evaluates every key list at the owning state's truncated frame.
    virtual void update(float frame, float speed, float delta);
    virtual void update_matrix();
    virtual void update_vertices();
    // The transform of files that do not use matrices.
    virtual void update_matrix_kv4();
    // Instances, effects and the shape, text and nine-slice values (partstateparts.cpp).
    // The child state's frame from the instance value and the clock, then the quad.
    virtual void update_instance();
    // The effect file by the part's "refEffectName" and the seed; the renderer's part comes
    // with the renderer.
    virtual void update_effect(int frame);
    virtual void update_shape();
    virtual void update_text();
    virtual void update_nines();
    // The quad from the size in effect, moved by minus the offset, into virtualVertices.
    virtual void update_virtual(float offsetX, float offsetY);

    // Draws the part inside a paint, with the view's matrices set: its stencil and alpha
    // tests, texture, blending, colours and program. separateAlpha keeps coverage in the
    // target's alpha; maskPass draws the part's mask into the stencil instead of colours;
    // alpha is the opacity the state passes down. Mesh parts draw only once their mesh is
    // made (IsMeshInitOK).
    virtual void draw(bool separateAlpha, bool maskPass, float alpha);
    // Reports the draw-call record of a draw with cell to the draw-call statistic.
    void calcDrawCall(const KvCell* cell, bool colorBlendKeys, KvBlendType partsColorBlendType);
    // Frees the shader argument buffer that all part states share.
    static void clearShaderCache();
    // The shared buffer: four floats ("varg") per vertex, and its capacity in vertices.
    static const float* shaderArgs();
    static int shaderArgsCapacity();
    // The fixed-function combiner of a part colour of that blend type, target and value.
    static void setupSimpleTextureCombiner_for_PartsColor_(KvBlendType blendType, float value,
                                                           KvColorBlendTarget target);

    // partAnime when set, else setupPartAnime.
    KvPartAnime* getPartAnime() const { return partAnime ? partAnime : setupPartAnime; }
    // Key lists of kind in the setup animation or the current one.
    bool hasKeyframeEx(KvAttributeKind kind) const;
    // The current animation's list of kind, else the setup animation's, else null.
    KvAttrKeyList* keyframesEx(KvAttributeKind kind) const;
    bool IsMeshInitOK() const;
    // Whether the instance reference forms a cycle; depth (when given) receives the nesting
    // depth the check counted.
    bool checkInstanceStack(int* depth);

    // The instance's elapsedTime wrapped or clamped into its play length, and playTime.
    void updateInstancePlayTime();
    // The same for an effect of effectLength frames (0 counts as 1); the frame to play.
    int updateEffectPlayTime(int effectLength);
    // What update_effect found: the part hidden, its file gone, a new file, the same file.
    enum class EffectFileChange { hidden, gone, changed, same };
    EffectFileChange updateEffectFile();
    // The part's stored seed when it has one, else this state's seed stored in the part.
    void syncEffectSeed();

    KvVector3 layoutPos() const;
    KvVector2 layoutScale() const;
    float layoutRotationZ() const;

    KvAnimeState* animeState = nullptr;
    KvAnimeState* refAnimeState = nullptr; // owned
    // part(): the model part, kept by the base so that it clears when the part goes.
    KvPartAnime* partAnime = nullptr;
    KvPartState* parent = nullptr;
    const KvPart::InheritRates* inheritRates = nullptr;
    int index = 0;
    KvVector2 anchor;
    KvVector2 size{1, 1};
    KvVector3 position; // with the anchor offset once the matrices are computed
    KvVector3 rotation; // degrees
    KvVector2 scale{1, 1};
    KvVector2 localScale{1, 1}; // this part only, not passed to children
    float alpha = 1;
    float localAlpha = 1;
    bool hasLocalAlpha = false;
    int priority = 0;
    bool flipH = false;
    bool flipV = false;
    bool hide = false;
    bool imageFlipH = false;
    bool imageFlipV = false;
    KvVector2 pivotOffset;
    KvVector2 uvTranslate;
    float uvRotation = 0;
    KvVector2 uvScale{1, 1};
    float boundingRadius = 0;
    KvCellAnime cellValue;
    KvPartsColorAnime partsColorValue;
    KvColorAnime colorBlendValue;
    KvShaderAnime shaderValue;
    KvVertexAnime vertexValue;
    KvSignalAttr signalValue;
    KvInstanceAttr instanceValue; // curKeyframe: the time of the key in effect
    KvEffectAttr effectValue;
    KvDeformAttr deformValue;
    KvAudioAttr audioValue;
    KvTexChangeAttr texChangeValue;
    int maskThreshold = 0;
    KvVector3 keyPosition; // as evaluated, before the anchor offset
    float keyBoundingRadius = 0;
    KvVector2 anchorOffset;
    bool notDrawn = false; // no cell keys: neither drawn nor counted
    bool isMask = false;
    bool toAlphaBuffer = false;
    // Left-top, right-top, left-bottom, right-bottom and the centre.
    float vertices[5][3] = {};
    float vertexColors[5][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                {1, 1, 1, 1}};
    float vertexUVs[5][2] = {};
    float worldMatrix[16] = {}; // without the local scale: children and meshes use it
    float drawMatrix[16] = {};  // with the local scale: the part is drawn with it
    bool hasVertexKeys = false;
    bool hasColorBlendKeys = false;
    bool hasShaderKeys = false;
    bool defaultShaderInUse = false;
    bool isCamera = false;
    bool parentIsEffect = false;
    bool perVertexColor = false;
    KvVector3 flatPosition;
    KvVector3 flatRotation;
    KvVector2 flatScale{0, 0};
    KvEffectFile* effectFile = nullptr;
    // Made by the effect and mesh features; null until they exist.
    KvEffectRenderV3* effectRenderer = nullptr;
    uint32_t randomSeed;
    int lastKeyTime = 0;
    float currentFrame = 0;
    float elapsedTime = 0;
    float playTime = 0;
    KvMeshPart* meshPart = nullptr;
    KvVector2 boneEnd;
    KvVector2 boneStart;
    KvVector2 boneMiddle;
    KvVector2 ikArrowPoint;
    KvVector2 accumulatedScale{1, 1};
    float virtualVertices[5][3] = {};
    KvPartAnime* setupPartAnime = nullptr;
    KvVector2 skewedCorners[4];
    // The effect's local time from the EFCT keys of the last update.
    int effectLocalTime = 0;
    // The transform a canvas drag kept before it began, so that its preview can put it back.
    KvVector3 savedPosition;
    KvVector3 savedRotation;
    KvVector2 savedScale{1, 1};

private:
    void resetFrameValues_();
    // Every list of keys at t, in ascending kind; delta is this update's frame delta.
    void evaluateKeys_(const KvPartAnime& keys, int t, float delta);
    void evaluateList_(const KvAttrKeyList& list, int t, float delta);
    // The member a float or bool kind's keys evaluate into; null for the other kinds.
    float* floatTarget_(KvAttributeKind kind);
    bool* boolTarget_(KvAttributeKind kind);
    // The cell the quad is built around, without running the part value updates.
    KvCell* quadCell_() const;
    // The quad of steps size to centre around cell, moved by minus the offset.
    void buildQuad_(const KvCell* cell, float offsetX, float offsetY, float out[5][3]);
    void setCamera_();
    // The effect's frame from its local clock and the EFCT value; keeps elapsedTime in range.
    int effectFrame_();

    // Drawing: colours and rates of the five vertices; true when the colour blend value
    // decides the shader's blend type.
    bool applyColours_(float drawAlpha, bool withProgram, float rates[5]);
    void setShaderArgs_(KVOpenGLProgramObject* program, const KvShaderInfo* info,
                        const float rates[5], bool colourBlendFlag, const KvCell* cell,
                        unsigned texture, int texWidth, int texHeight);
    // The default program's kvArgs and args of the part.
    void shaderUniforms_(const KvCell* cell, unsigned texture, int texWidth, int texHeight,
                         float kvArgs[16], float partArgs[16]) const;
    // Gathers the quad to be drawn with the parts like it; false when it has to draw alone.
    bool gatherQuad_(const float rates[5], bool colourBlendFlag, const KvCell* cell,
                     unsigned texture, int texWidth, int texHeight);
    // Whether the part draws its deformed mesh: a mesh part whose cell is a mesh cell.
    bool drawsMesh_() const;
    void drawMesh_(float drawAlpha, KVOpenGLProgramObject* program);
};
