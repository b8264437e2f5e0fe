#pragma once
// The view port with its layout canvas group answered by the current canvas core: the edits
// rebuild it (through its panel when there is one), hand it the current part, the selection and the frame, ask it to redraw and
// read its selection and zoom through these calls; the weight window's notices reach the
// current panel's window. Without a current core each call does
// nothing and each query answers empty.

#include "edit/controllers/playbackviewport.h"

class KvCanvasViewPort : public KvPlaybackViewPort {
public:
    void layoutRebuild(KvAnimation* animation) override;
    void layoutProjectLoadSetup() override;
    void layoutResetViewPosition() override;
    void layoutRequestUpdate() override;
    // One pixel taller and back, so the panel lays its view out again.
    void layoutNudgeSize() override;
    void layoutUpdateSubStatus() override;
    // Deform drag mode on (left on when on), setup mode left, the panel raised.
    void layoutEnterDeformDragMode() override;
    // In the current panel's context; nothing without one.
    void deleteTexturesOfGroup(int group) override;
    // The canvas info panel, while it exists.
    void layoutInfoRebuild(KvAnimation* animation) override;
    void layoutInfoRebuild(KvAnimation* animation, bool) override;
    void layoutInfoSetEnabled(bool enabled) override;
    void layoutSetPartsSelection(const std::list<KvPart*>& parts) override;
    std::list<KvPart*> layoutSelectedParts() override;
    void layoutChangePart(KvPart* part) override;
    void layoutOnChangeTime(int frame) override;
    float layoutZoomScale() override;
    void layoutSetZoomTable(const std::vector<int>& percents) override;
    void layoutZoomSetup(float percent) override;
    void updatePart(KvPart* part) override;
    // The current canvas panel's bone-weight window.
    void weightDialogCloseProject(KvProject* project) override;
    void weightDialogChangeProject(KvProject* project) override;
    void weightDialogChangeAnimation(KvAnimation* animation) override;
    void weightDialogChangePart(KvPart* part) override;
    void weightDialogChangeVertexSelection(const std::vector<int>& vertices) override;
    void weightDialogUpdate() override;
    bool weightDialogCanUndo() override;
    bool weightDialogCanRedo() override;
    int weightDialogViewFilterBoneId() override;
};
