#pragma once
// The logic of one layout canvas, without a widget: its mode, selection, camera, permission
// rules, the parts it shows and the redraw road. The canvas panel owns one and forwards its
// view's events to it; the rest of the editor reaches it through LayoutCoreHolder.

#include "foundation/thread/thread.h"
#include "foundation/values/color.h"
#include "foundation/values/rect.h"
#include "foundation/values/vector.h"
#include "views/canvas/layoutallow.h"
#include "views/canvas/layoutattributechange.h"
#include "views/canvas/layoutcamera.h"
#include "views/canvas/layoutgizmo.h"
#include "views/canvas/layoutlabel.h"
#include "views/canvas/layoutmode.h"
#include "views/canvas/layoutpartsselecter.h"
#include "views/canvas/layoutrender.h"
#include "views/canvas/layoutruler.h"
#include "views/canvas/layoututl.h"

#include <QtGui/QCursor>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class AnimeStatePathPreview;
class KvAnimeState;
class IKvManualWeightTool;
class KvAnimation;
class KvCell;
class KvMeshPart;
class KvPart;
class KvPartState;

namespace LayoutOverlayUI {
class PlayCtrlPanel;
}

class LayoutCore;
// One hit-test entry's bone or marker; marked entries at full strength, the others faint.
void callbackTest(LayoutCore* core, LayoutViewRenderPart& entry);
// The tip circle of the one selected bone in setup mode.
void callbackTest2(LayoutCore* core, KvPart* part);

// The part type a drop of the cell makes: instance without a cell, mesh for a mesh cell.
KvPartType getCellType(KvCell* cell);

class LayoutCore {
public:
    LayoutCore();
    virtual ~LayoutCore();
    LayoutCore(const LayoutCore&) = delete;
    LayoutCore& operator=(const LayoutCore&) = delete;

    // Run again when the panel's OpenGL context is made: what the last run made goes first.
    void initialize();
    void destroy();
    // With the view's context current.
    void releaseFrameBuffer();
    void clearPartSelecter() { m_selecter.clear(); }

    // Loads the canvas's orthographic projection once OpenGL is set up.
    void ProjectionSetup();
    // Whether the program's one-time OpenGL set-up is done; empty answers no. Returns the
    // previous one.
    using OpenGLReady = std::function<bool()>;
    static OpenGLReady setOpenGLReadyHook(OpenGLReady hook);
    void setTargetScreeenSize(int width, int height);
    int getTargetScreeenWidth() const { return m_targetWidth; }
    int getTargetScreeenHeight() const { return m_targetHeight; }

    LayoutUtl& GetUtl() { return m_utl; }
    LayoutMode& GetMode() { return m_mode; }
    LayoutAllow& GetAllow() { return m_allow; }
    LayoutPartsSelecter& GetSelecter() { return m_selecter; }
    LayoutCamera& GetCamera() { return m_camera; }
    LayoutGizmo& GetGizmo() { return m_gizmo; }
    LayoutRuler& GetRuler() { return m_ruler; }
    LayoutOverlayUI::PlayCtrlPanel* GetOverlayPanel() const { return m_overlay; }
    AnimeStatePathPreview* GetPathPreview() const { return m_pathPreview; }
    bool CurrentPart_IsRoot() const;

    void changeEditMode(int guiMode);
    void setEditMode(int guiMode);

    void GetFocusAnimePosition();
    KvPartState* GetFocusTargetFromCurrentPart() const;
    KvVector2 getFoucusTargetScreenPos() const;
    const KvVector2& focusPosition() const { return m_focusPos; }
    KvVector2 getUps();

    void Rebuild(KvAnimation* animation);
    void ChangePart(KvPart* part, int = 0);
    bool SetPartsSelection(const std::list<KvPart*>& parts);
    void OnPartUpdate(KvPart* part);
    void OnCurrentPartUpdate();
    void OnChangeTime(int frame);
    KvAnimation* GetCurrentAnimation() const { return m_animation; }
    KvPart* GetCurrentPart() const { return m_currentPart; }

    void OnBeginPaint() { m_painting = true; }
    bool OnEndPaint();
    bool isTimeChanged() const { return m_timeChanged; }

    void requestUpdateGL();
    // Read by the ticker thread.
    bool isRedrawRequested() const { return m_redrawRequested.load(); }
    void clearRedrawRequest() { m_redrawRequested = false; }

    // ---- drawing (layoutcoredraw.cpp); GUI thread, the view's context current

    void drawView();
    void ColorSetup();
    // The named colour of the current core, inserted with mid grey when absent.
    static KvTColor<float> getLayoutColor(const std::string& name);
    // Screen pixels with the origin at the view's centre and y upwards, both matrices kept.
    void LoadScreenMatrix();
    void UnLoadScreenMatrix();
    // Modulated, nearest-filtered texturing of the bound texture.
    static void TextureSetup();
    // The rulers and guidelines at the grid's spacing, with "showRuler" on.
    void DrawRuler();
    // The play panel's frame counter and the current part's values, the one the arrow keys
    // change in the "Gizmo" colour.
    void DrawEditInfo();
    // The corner grips, pivot square and rotation handle of a part's focus frame.
    void DrawEditGrip(const KvVector2 corners[4], const KvVector2& pivot, float rotationZ,
                      bool showCorners, bool showRotation);

    // The current mesh's vertices for the mode: weight pies in setup mode, the deformed
    // wireframe in animation mode (layoutcorebones.cpp).
    void drawMeshVertices();
    // Bones and the constraint, bone-point and joint markers, the ones that go with the
    // selection at full strength.
    void drawBoneTypes();

    // ---- names, camera area, motion path and brush (layoutcorenames.cpp)

    // Which of the core's labels: the focused part's, the pointed part's, the first pointed
    // part of a type, a bone by its index. Others use the focused part's.
    enum LabelType { LabelFocus = 0, LabelPointed = 1, LabelTopOfType = 2, LabelBoneOfIndex = 3 };
    LayoutLabel& GetLabel(LabelType type) { return m_labels[type >= 0 && type < 4 ? type : 0]; }
    // The part's name in its colour label (white without) at the world position, kept at its
    // screen size.
    void DrawPartName(LabelType label, const KvVector2& pos, KvPart* part, float scale, float alpha);
    void drawPartNameMain();
    void drawPartNameTopOfType(KvPartType type);
    void drawBoneNameTopOfIndex(int index);
    // The weight brush around the pointer, its radius in screen pixels.
    void DrawWeightPaintCursor();
    // The canvas where the animation's camera part sees it, while a camera is enabled.
    void DrawCameraArea();
    void drawMovePathLine();

    // The drag's current values written into a dragged part's played state
    // (layoutcorepreview.cpp); an IK pull solves the chain and lists the parts it turned.
    void previewState(int dragState, KvPartState* ps);

    // ---- mouse and keys (layoutcoremouse.cpp); positions in the view's pixels

    void recvMouseDownEvent(LayoutValue::MouseEvent button, float x, float y, unsigned modifiers);
    void recvMouseMoveEvent(float x, float y, unsigned modifiers);
    void recvMouseUpEvent(LayoutValue::MouseEvent button, float x, float y, unsigned modifiers);
    void recvKeyDownEvent(unsigned& key, unsigned modifiers);
    void recvKeyUpEvent(unsigned& key, unsigned modifiers);
    // A press inside the selection or on its handles starts that drag; false when none.
    bool PartsSelectCheck(float x, float y);
    // The handle of the current part or selection under a screen point, with its cursor;
    // hit, when given, receives the drag state it starts. In the vertex modes it finds the
    // vertex under the pointer instead.
    bool HitCheckClassicUI(float x, float y, int* hit);
    // One drag step, applied to the last top-most part of a multiple selection.
    void changeingPartAttribute(KvPart* part, int state, int dx, int dy, KvVector2& dragStartPos,
                                KvVector2& mousePos, float fdx, float fdy);
    // Commits the drag or arrow-key run as one undo step.
    void confirmPartAttibute(int state);
    // Position, rotation or scale for the arrow keys; strict version-4 projects keep the root
    // in position mode.
    void ChangeKeyControlMode(int mode);
    // Commits a running arrow-key edit and leaves keyboard control.
    bool cancelOperation();
    // A bone under the parent state's part, from its tip towards pos; null when none was made.
    static KvPart* addBone(KvAnimeState* state, KvPartState* parentState, const KvVector2& pos);
    int getHoveredVertex() const { return m_hoveredVertex; }
    bool isDragStarted() const { return m_dragStarted; }
    // The box around a multiple selection, top left first clockwise, and its centre.
    void CalcGroupBoundingBox();
    const KvVector2* groupBox() const { return m_groupBox; }
    const KvVector2& groupCentre() const { return m_groupCentre; }
    // The rotation of the one top-most part of a multiple selection, which a drag moves.
    KvPart* setGroupRotation();
    void resetViewPosition();
    void focusSelectionViewPosition();

    void SetCursor(const QCursor& cursor, long customCursor);
    bool GetUpdateCursor(QCursor& cursor, long& customCursor);

    void setSelectArea(int which, int x, int y);
    KvTRect<int> GetSelectArea();
    void clearSelectPath();
    void addSelectPath(float x, float y);
    const std::vector<KvVector2>& getSelectPath() const { return m_selectPath; }
    void getSelectPathBound(KvVector2& min, KvVector2& max) const;

    // ---- what lies under the pointer (layoutcoreselect.cpp)

    // Shown, unlocked, and with a played state neither hidden nor filtered by draw priority.
    bool isTouchable(KvPart* part, KvPartState* state) const;
    // The drawn parts' corner quads for this frame, in the played state's order.
    void MakeHitTestList();
    // Widens a quad narrower or lower than 16 screen pixels to 16 pixels each side of the
    // part's position.
    void ModifyPartSize(KvPart* part, KvVector2 corners[4]);
    // The part whose bounds centre is nearest the world point among those the point is inside
    // (a bone counts a hundredfold nearer; ties keep the front one); limit 0 means no limit.
    // hits, when given, receives every part the point is inside, front to back.
    KvPart* getPartAtPoint(const KvVector2& world, LayoutViewRenderPart* out, float limit,
                           std::vector<LayoutViewRenderPart>* hits);
    // The parts whose positions lie strictly inside the select area become the selection.
    void selectPartInArea();
    // The current mesh's vertices inside the select area, or inside the select path by the
    // winding rule, toggle in the vertex selection (deform and weight work only).
    void selectVertInArea();
    // The weight window follows the selected vertices while it is on.
    void tellVertexSelection_();
    void selectVertInPath();
    // A press's selection through the editor: the part alone, or toggled in or out of the
    // time line's selection; none clears it and starts an area selection at the press.
    void changePartSelection(KvPart* part, bool toggle);
    // The first part of the time line's selection a bone may be added under becomes the only
    // selected and current one (none clears the selection); no drag runs after it.
    void changeTopSelectOnly();
    // The part of the state becomes the selection when world lies in its enlarged quad.
    bool hitSeletcPartSub(KvPartState* state, KvVector2& world);
    // The next part under the pointer after the current one in the played order (forward) or
    // before it, nearest first.
    void SelectBackPart(bool forward);
    void setPressWorldPos(const KvVector2& world) { m_pressWorldPos = world; }
    const KvVector2& getPressWorldPos() const { return m_pressWorldPos; }

    // ---- wheel and zoom (layoutcoreinput.cpp)

    // Positive away from the user; a brush step instead while Control or Shift paints weights.
    void recvMouseWheelEvent(int delta, unsigned modifiers);
    // One zoom step in (> 0) or out (< 0) keeping the world point under the pointer there.
    void DoZoom(int direction);
    void ZoomIn() { DoZoom(1); }
    void ZoomOut() { DoZoom(-1); }
    void ZoomReset();
    // The panel's enter and leave, and the last mouse position in screen pixels.
    void setPointerInside(bool inside) { m_pointerInside = inside; }
    void setMousePosition(const KvVector2& screen) { m_mousePos = screen; }
    const KvVector2& mousePosition() const { return m_mousePos; }

    // ---- guidelines (layoutcoreguide.cpp): the ruler's guidelines are the animation's; every
    // change on the canvas is written back as one undoable edit. With the rulers hidden the
    // operations but the file ones and the apply ones do nothing and answer false.

    // onlyWhenChanged keeps the ruler as it is while it holds the animation's guidelines.
    void updateGuideline(bool onlyWhenChanged = false);
    void applyGuideline();
    bool IsInsideRuler() const;
    bool HasGuideline() const;
    bool SelectGuideline();
    bool DeleteGuideline();
    bool DeleteGuidelineAll();
    bool CopyToGuidelineSetting();
    bool PasteFromGuidelineSetting();
    bool ApplyGuidelineToAllAnim();
    bool LoadFromGuidelineFile();
    bool SaveToGuidelineFile();
    void beginUndoGroup();
    void endUndoGroup();
    // The guideline file: root "guidelines", one "value" per live guideline.
    bool saveGuidelineFile(const std::string& path) const;
    bool loadGuidelineFile(const std::string& path);

    // ---- drops (layoutcoredrop.cpp): a cell, or with none the animation, becomes a part at
    // the drop point in canvas pixels, placed by "layout.treePosWherePartsAdd" beside or under
    // the current part; without execute only whether the reference part takes it.
    bool dropAddPart(KvCell* cell, KvAnimation* animation, KvVector2 position, bool execute);

    // ---- bulk mesh weights (layoutcoreweights.cpp), setup mode only: the selected mesh parts
    // of the time line, or after asking every mesh part, recalculated or cleared.
    void ApplyMeshWeightAll();
    void ResetMeshWeightAll();

    // Every bone of the subtree in order, not below joints.
    static void collectBones(KvPart* top, std::list<KvPart*>& bones);

    // The manual bone-weight dialog of the canvas's panel; none means weights are neither
    // enabled nor editable. Returns the previous one.
    IKvManualWeightTool* setManualWeightTool(IKvManualWeightTool* tool);
    // Makes the dialog when first asked for, if no dialog is set by then.
    void setManualWeightToolMaker(std::function<IKvManualWeightTool*()> make);
    IKvManualWeightTool* getManualWeightTool() const;

    // The cursors the last initialize made (0 for none): move, rotate, scale, vertex, dot.
    long customCursorHandle(int index) const { return m_cursors[index]; }

    std::map<std::string, KvTColor<float>>& colorTable() { return m_colors; }

private:
    void drawBack_();
    void drawFront_();
    void drawGrid_();
    void drawCanvasFrame_();
    void drawOutlineMode_();
    void drawOutlines_();
    void drawNodeToNode_();
    void drawGroupRotationHandle_();
    void drawHitBounds_();
    void drawFocusParts_(KvPart* part);
    void drawSelectArea_();
    void drawOverlayControls_();
    void drawNames_();
    void drawStatistics_();
    void releaseCursors_();
    void releaseMade_();
    void refreshPathPreview_();
    void tellOverlaySetupMode_();
    void createBoneAtPress_(float x, float y, KvPartState* parentState);
    void previewIKPull_(int state, KvPart* part);
    void modifyPartSize_(const KvPartState* state, KvVector2 corners[4], float minimum);

    LayoutUtl m_utl;
    LayoutMode m_mode;
    LayoutAllow m_allow;
    LayoutPartsSelecter m_selecter;
    AnimeStatePathPreview* m_pathPreview = nullptr;
    std::list<KvPart*> m_workParts;
    LayoutAttributeChange m_attributeChange;
    KvAnimation* m_animation = nullptr;
    bool m_controlHeld = false;
    KvPart* m_currentPart = nullptr;
    bool m_undoGroupOpen = false;
    LayoutOverlayUI::PlayCtrlPanel* m_overlay = nullptr;
    LayoutGizmo m_gizmo;
    LayoutCamera m_camera;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    KvMeshPart* m_hoveredMesh = nullptr;
    int m_hoveredVertex = -1;
    KvVector2 m_focusPos;
    KvVector2 m_mousePos;
    float m_dragDistance = 0;
    bool m_dragStarted = false;
    bool m_lasso = false;
    long m_cursors[5] = {0, 0, 0, 0, 0};
    LayoutRuler m_ruler;
    LayoutRender m_render;
    int m_frameBuffer = -1;
    std::map<std::string, KvTColor<float>> m_colors;
    KvVector2 m_mouseWorldPos;
    KvVector2 m_pressWorldPos;
    KvTickerFlag m_redrawRequested;
    bool m_pointerInside = false;
    KvVector2 m_selectStart;
    KvVector2 m_selectEnd;
    std::vector<KvVector2> m_selectPath;
    KvVector2 m_selectPathFirst, m_selectPathLast, m_selectPathMin, m_selectPathMax;
    KvTRect<int> m_selectRect;
    KvPart* m_clickCandidate = nullptr;
    KvPart* m_jointParent = nullptr;
    KvVector2 m_boneAddPos;
    bool m_clickCandidateToggles = false;
    bool m_painting = false;
    bool m_timeChanged = false;
    bool m_timeChangedWhilePainting = false;
    bool m_cursorChanged = false;
    QCursor m_cursor;
    long m_customCursor = 0;
    mutable IKvManualWeightTool* m_weightTool = nullptr;
    mutable std::function<IKvManualWeightTool*()> m_makeWeightTool;
    KvVector2 m_groupBox[4];
    KvVector2 m_groupCentre;
    LayoutLabel m_labels[4];
};
