#pragma once
// The playback state of one animation: a part state for every part of the animation's
// model, the draw order, and the camera of the frame. Its owner binds it with initialize,
// sets currentFrame, calls update once per frame and draw inside the OpenGL paint. Instance
// parts own a child state of the animation they play.

#include "playback/state/partstate.h"

#include <memory>
#include <vector>

class KvAnimation;
class KvMeshAnimator;

class KvAnimeState {
public:
    KvAnimeState();
    KvAnimeState(const KvAnimeState&) = delete;
    KvAnimeState& operator=(const KvAnimeState&) = delete;
    virtual ~KvAnimeState();

    // Binds the animation, goes to frame 0 and builds the part states.
    virtual void initialize(KvAnimation* animation);
    // Whether some instance part reaches its own animation again; depth (when given)
    // receives the deepest nesting any part state reported, 0 when none.
    virtual bool checkInstanceStack(int* depth);
    // Builds the part states anew from the model's part list; call it again after the model
    // or the animation changed its parts.
    virtual void rebuild();
    // Evaluates currentFrame: every part state, parents first, then the draw order.
    virtual void update();
    // Draws every shown part in draw order inside a paint; alpha multiplies every part's
    // opacity, separateAlpha is handed to every part, withMasks draws the masks first.
    // drawCallCount receives the draws it made.
    virtual void draw(float alpha, bool separateAlpha, bool withMasks);
    // The state of part in this state, or null.
    virtual KvPartState* partState(const KvPart* part);
    virtual const char* className() const { return "KvAnimeState"; }
    // Every effect part draws a new seed; the local clocks of every part go back to 0, in
    // child states too.
    virtual void restartTriger();
    // The local clocks back to 0, in child states too; effects keep their seeds.
    virtual void stopTriger();

    // The mesh animator's update alone, after bones were moved by hand.
    void meshUpdate();
    // The mesh-to-bone lists anew, then every mesh's binding copied into its part.
    void MeshBindArrayRebuild();
    // The mask pass: the mask list from its end, instance children through their own.
    void applyMask(float alpha, bool separateAlpha);

    // The root part's state; null when the animation has no model.
    KvPartState* getRootPart();
    void setParentInstancePartState(KvPartState* ps) { parentInstancePartState = ps; }
    void setMaskFuncFlag(bool on) { maskFuncFlag = on; }
    void setMaskParentSetting(bool on) { maskParentSetting = on; }
    // The root part's state takes ps as its parent.
    void SetAnimeCtrlPart(KvPartState* ps);

    void ResetCameraMatrix();
    bool IsCameraEnable() const { return cameraEnabled; }
    void GetCameraMatrix(float out[16]) const;
    // Also enables the camera.
    void SetCameraMatrix(const float in[16]);

    KvPartState* partStateAt(int i) { return &partStates[i]; }

    KvAnimation* animation = nullptr;
    float currentFrame = 0;
    bool reversed = false; // a child state plays its instance backwards
    float speed = 1;       // multiplies the frame delta
    KvMeshAnimator* meshAnimator = nullptr; // owned; made by the first initialize
    std::unique_ptr<KvPartState[]> partStates;
    std::vector<KvPartState*> maskList;
    std::vector<KvPartState*> drawList; // in draw order after update
    int partCount = 0;
    int drawCallCount = 0;
    KvPartState* controlPart = nullptr; // not owned: the parent of the root part's state
    bool maskFuncFlag = true;
    bool maskParentSetting = true;
    KvPartState* parentInstancePartState = nullptr;
    bool cameraEnabled = false;
    float cameraMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    void sortDrawOrder_(std::vector<KvPartState*>& list) const;
    void resetClocks_(bool reseed);
    // The root alpha of a draw; false (with the depth and alpha tests off) when the root is
    // hidden under the version-4 root rule.
    bool rootAlpha_(float* out);
    // maskPartOnly: the alpha buffer is for a soft mask part alone, not for a shape, text or
    // nine-slice marked as a mask (the write-mask pass).
    void chooseBuffer_(KvPartState& ps, bool maskPartOnly = false) const;
};

// The frame delta from previous to current for the state the controller plays: negative
// deltas wrap around the animation's frame count while playback runs.
float GetFrameDiff(const KvAnimeState* state, float previous, float current);
