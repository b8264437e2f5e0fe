/*
 * Stores interaction state between calls, mostly through plain setters and getters that check
 * nothing and trigger nothing. A drag is described by its state, its start positions and two
 * records of the same type, so that a change can be worked out as the difference between start and
 * now. Held keys live in two bit sets, one for ordinary keys and one for modifiers. The setup,
 * bone, deform and weight queries keep nothing here, so reset does not change their source in the
 * editor.
 */
#pragma once
// The interaction state of one canvas: the GUI mode, the running drag and where it began, the
// handle hit last, the arrow-key editing state, the held keys, the IK pull and the records of
// the dragged part at the start of the drag and now.

#include "foundation/values/vector.h"
#include "model/attr/value/vertexanime.h"
#include "views/canvas/layoutvalue.h"

#include <list>

class KvPart;

// Held by value throughout, which reset relies on: it assigns a fresh object over this one in
// place. Pointers handed out by the getters therefore stay valid across a reset and then show the
// starting values.
class LayoutMode {
public:
    // One snapshot of a part's values during a drag. Clearing and copying are plain assignment, so
    // a new field is covered by both without more code, provided that assigning it copies what it
    // stands for; an owning raw pointer would end up shared by two records.
    class DragTempData {
    public:
        void setDiffPos(float x, float y) { diffPos = {x, y}; }
        // The one-axis setters here and below leave the other axis as it was.
        void setDiffPosX(float x) { diffPos.x = x; }
        void setDiffPosY(float y) { diffPos.y = y; }
        float getDiffPosX() const { return diffPos.x; }
        float getDiffPosY() const { return diffPos.y; }
        void setPos(float x, float y) { pos = {x, y}; }
        void setPosX(float x) { pos.x = x; }
        void setPosY(float y) { pos.y = y; }
        float getPosX() const { return pos.x; }
        float getPosY() const { return pos.y; }
        void setScale(float x, float y) { scale = {x, y}; }
        void setScaleX(float x) { scale.x = x; }
        void setScaleY(float y) { scale.y = y; }
        float getScaleX() const { return scale.x; }
        float getScaleY() const { return scale.y; }
        void setRotZ(float r) { rotZ = r; }
        float getRotZ() const { return rotZ; }
        void setRotZWork(float r) { rotZWork = r; }
        float getRotZWork() const { return rotZWork; }
        void setSize(float x, float y) { size = {x, y}; }
        float getSizeX() const { return size.x; }
        float getSizeY() const { return size.y; }
        void copyMatrix(const float* m);
        // The translation sits in elements 12 and 13, as in a column-major 4x4 matrix. A matrix
        // stored row by row, with its translation in elements 3 and 7, has to be transposed before
        // copyMatrix, or setMatrixTX and setMatrixTY would change the wrong numbers.
        float* getMatrix() { return matrix; }
        void setMatrixTX(float x) { matrix[12] = x; }
        void setMatrixTY(float y) { matrix[13] = y; }
        float getMatrixTX() const { return matrix[12]; }
        float getMatrixTY() const { return matrix[13]; }
        void copyVertexValue(const KvVertexAnime& value) { vertexValue = value; }
        // The stored value itself, not a copy: a change through the reference alters the record.
        // getMatrix and getPoint work the same way.
        KvVertexAnime& getVertexValue() { return vertexValue; }
        void copyPoint(int iIndex, const KvVector2& p);
        KvVector2* getPoint() { return point; }
        KvVector2& getPoint(int iIndex);
        float getPointX(int iIndex);
        float getPointY(int iIndex);
        void setMouseLocal(float x, float y) { mouseLocal = {x, y}; }
        float getMouseLocalX() const { return mouseLocal.x; }
        float getMouseLocalY() const { return mouseLocal.y; }
        void setCellSize(float x, float y) { cellSize = {x, y}; }
        const KvVector2& getCellSize() const { return cellSize; }
        void setBoneLength(float l) { boneLength = l; }
        float getBoneLength() const { return boneLength; }
        void setBonePosition(float x, float y) { bonePosition = {x, y}; }
        const KvVector2& getBonePosition() const { return bonePosition; }
        float getBonePositionX() const { return bonePosition.x; }
        float getBonePositionY() const { return bonePosition.y; }
        void setBoneRotation(float r) { boneRotation = r; }
        float getBoneRotation() const { return boneRotation; }

        // Every number 0, the scale and the matrix included.
        void clear() { *this = DragTempData(); }
        void copy(const DragTempData& other) { *this = other; }

    private:
        KvVector2 diffPos;
        KvVector2 pos;
        KvVector2 scale;
        float rotZ = 0;
        float rotZWork = 0;
        KvVector2 size;
        float matrix[16] = {};
        KvVertexAnime vertexValue;
        // Indexes run from 0 to 3. The overload without an index hands out the whole array, so its
        // caller must keep to that range.
        KvVector2 point[4];
        KvVector2 mouseLocal;
        KvVector2 cellSize;
        float boneLength = 0;
        KvVector2 bonePosition;
        float boneRotation = 0;
    };

    void setEditMode(LayoutValue::GUIMode mode) { m_editMode = mode; }
    LayoutValue::GUIMode getEditMode() const { return m_editMode; }
    // A toggle: back to the classic handles when the mode is already on.
    void changeEditMode(LayoutValue::GUIMode mode);

    void SetParentalRelation(bool on) { m_parentalRelation = on; }
    void ToggleParentalRelation() { m_parentalRelation = !m_parentalRelation; }
    bool isParentalRelation() const { return m_parentalRelation; }
    void SetIsNowKeyboardCtrl(bool on) { m_keyboardCtrlNow = on; }
    bool isControlKeyboardNow() const { return m_keyboardCtrlNow; }

    // The space bar, and the key bound to "LoTransToolMode" in "Layout", looked up each call.
    void setExkey(unsigned key);
    // Takes away this key's bits and leaves other held keys alone.
    void unsetExkey(unsigned key);
    // Needs no key, so it also drops a bit whose command has been bound to another key since the
    // press.
    void clearkey() { m_keyBits = 0; }
    // Qt's keyboard modifiers: Shift, Control and Alt are its bits 25 to 27.
    void setExkeyShift(unsigned modifiers) { m_shiftBits = (modifiers >> 25) & 7; }
    // Gives the same bits as setExkeyShift: Shift 1, Control 2, Alt 4. Control and Alt together
    // are 0x0C000000 in Qt, which shifted right by 25 is 6, and here 4 + 2 + 0 is 6 too. Both
    // setters replace the whole set, whereas setExkey adds to its set. The LayoutValue::ExKeyShift
    // masks must keep to these weights.
    void setExKeyShift(bool alt, bool control, bool shift)
    {
        m_shiftBits = 4u * alt + 2u * control + (shift ? 1u : 0u);
    }
    void clearkeyShift() { m_shiftBits = 0; }
    // With a mask of several bits, one held bit is enough.
    bool checkExckey(LayoutValue::ExKey bit) const { return (m_keyBits & bit) != 0; }
    bool checkExckeyShift(LayoutValue::ExKeyShift bit) const { return (m_shiftBits & bit) != 0; }

    void setDragState(LayoutValue::Operate state) { m_dragState = state; }
    LayoutValue::Operate getDragState() const { return m_dragState; }
    void setDragStartPosFirst(float x, float y) { m_dragStartPosFirst = {x, y}; }
    KvVector2* getDragStartPosFirst() { return &m_dragStartPosFirst; }
    // Independent of the first start position: setting one leaves the other alone.
    void setDragStartPos(float x, float y) { m_dragStartPos = {x, y}; }
    KvVector2* getDragStartPos() { return &m_dragStartPos; }
    void setDragVertexNo(int n) { m_dragVertexNo = n; }
    int getDragVertexNo() const { return m_dragVertexNo; }
    void copyDragStartVertex(int iIndex, const KvVector2& p);
    const KvVector2* getDragStartVertices() const { return m_dragStartVertices; }

    void setKeyControlMode(LayoutValue::KeyControlMode mode) { m_keyControlMode = mode; }
    LayoutValue::KeyControlMode getKeyControlMode() const { return m_keyControlMode; }
    void setKeyControlState(LayoutValue::Operate state) { m_keyControlState = state; }
    LayoutValue::Operate getKeyControlState() const { return m_keyControlState; }

    void setHandToolMode(bool on) { m_handTool = on; }
    bool isHandToolMode() const { return m_handTool; }
    void setTransToolMode(bool on) { m_transTool = on; }
    bool isTransToolMode() const { return m_transTool; }
    void setDragAspectLock(bool on) { m_dragAspectLock = on; }
    bool isDragAspectLock() const { return m_dragAspectLock; }
    void setGroupRotation(float degrees) { m_groupRotation = degrees; }
    float getGroupRotation() const { return m_groupRotation; }

    // The list itself, to be filled and emptied by the caller. It does not own the parts: reset
    // empties it without deleting them, and a part deleted elsewhere must be taken out first, or a
    // dead pointer stays behind.
    std::list<KvPart*>& getIKModList() { return m_ikModList; }
    void setIKDepth(int depth) { m_ikDepth = depth; }
    int getIKDepth() const { return m_ikDepth; }
    void setIKEffecterPos(float x, float y, float z) { m_ikEffectorPos = {x, y, z}; }
    KvVector3* getIKEffecterPos() { return &m_ikEffectorPos; }

    DragTempData* getDragStart() { return &m_dragStart; }
    DragTempData* getDragNow() { return &m_dragNow; }

    // Read from the editor at every call.
    bool isSetupModeNow() const;
    // The exact opposite of the setup mode; there is no third state.
    bool isAnimeModeNow() const { return !isSetupModeNow(); }
    bool isDeformEditMode() const;
    bool isManualWeightMode() const;
    bool isManualWeightEnable() const;
    bool isManualWeightEditable() const;
    bool isBoneCreateMode() const;
    bool isBoneCreateModeLock() const;
    bool isBoneCreateModeCtrl() const;

    // Every member back to its start: zero, false or empty, relation lines on, IK depth 3.
    void reset() { *this = LayoutMode(); }

private:
    LayoutValue::GUIMode m_editMode = LayoutValue::GUIModeClassic;
    bool m_parentalRelation = true;
    bool m_keyboardCtrlNow = false;
    unsigned m_keyBits = 0;
    unsigned m_shiftBits = 0;
    LayoutValue::Operate m_dragState = LayoutValue::OperateNone;
    KvVector2 m_dragStartPosFirst;
    KvVector2 m_dragStartPos;
    // Starts at 0, which is also a possible index, so the number alone does not tell whether a
    // vertex is being dragged.
    int m_dragVertexNo = 0;
    // Indexes 0 to 7. The getter is read-only, so writes go through copyDragStartVertex and its
    // range check.
    KvVector2 m_dragStartVertices[8];
    LayoutValue::KeyControlMode m_keyControlMode = LayoutValue::KeyControlTrans;
    LayoutValue::Operate m_keyControlState = LayoutValue::OperateNone;
    bool m_handTool = false;
    bool m_transTool = false;
    bool m_dragAspectLock = false;
    float m_groupRotation = 0;
    std::list<KvPart*> m_ikModList;
    int m_ikDepth = 3;
    KvVector3 m_ikEffectorPos;
    // The two records are independent. getDragNow()->copy(*getDragStart()) makes them equal;
    // filling one never touches the other.
    DragTempData m_dragStart;
    DragTempData m_dragNow;
};
