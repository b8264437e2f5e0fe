#pragma once
// What the canvas asks of the manual bone-weight dialog. The canvas panel hands its dialog to
// its core; a core without one treats weight editing as neither enabled nor editable.

#include "foundation/values/vector.h"

#include <map>
#include <string>

class QWidget;

class IKvManualWeightTool {
public:
    virtual ~IKvManualWeightTool() = default;

    virtual bool IsEnable() = 0;
    // True when the dialog edits the selected vertices instead of painting with the brush.
    virtual bool IsEditable() = 0;
    virtual void ChangeModeDirect() = 0;
    virtual void ChangeModeBrush() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual bool CanCopy() = 0;
    virtual bool CanPaste() = 0;
    virtual bool IsPaint() = 0;
    virtual bool IsErase() = 0;
    virtual void ChangePaint() = 0;
    virtual void ChangeErase() = 0;
    virtual bool IsViewFilter() = 0;
    virtual void SetViewFilter(bool on) = 0;
    virtual void SetWeightCircleSizeLarge() = 0;
    virtual void SetWeightCircleSizeMedium() = 0;
    virtual void SetWeightCircleSizeSmall() = 0;
    virtual bool IsWeightCircleSizeLarge() = 0;
    virtual bool IsWeightCircleSizeMedium() = 0;
    virtual bool IsWeightCircleSizeSmall() = 0;
    // 2, 3 or 5 for small, medium and large; 0 otherwise.
    virtual int GetWeightCircleSize() = 0;
    virtual void EditBrush() = 0;
    virtual void ChangeBrush(int index) = 0;
    virtual void ChangeBone(int index) = 0;
    virtual bool HasBone(int boneIndex) = 0;
    virtual void GetBoneMap(std::map<int, std::string>& map) = 0;
    virtual void GetBrushMap(std::map<int, std::string>& map) = 0;
    // -1 when no bone row is selected.
    virtual int GetCurrentBoneIndex() = 0;
    virtual int GetCurrentBrushIndex() = 0;
    // 1 without a brush.
    virtual float GetCurrentBrushRadius() = 0;
    virtual void AddCurrentBrushRadius(float step, bool flag) = 0;
    virtual void AddCurrentBrushPower(float step, bool flag) = 0;
    virtual void OnWeightPaint(int vertex, const KvVector2& world, float zoom) = 0;
    virtual void OnWeightPaintCommit(int vertex, const KvVector2& world, float zoom) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Shown while the option "manualWeight" is on; the widget takes the canvas's keys then.
    virtual void Open(bool) {}
    virtual void Close() {}
    virtual QWidget* keyBindWidget() { return nullptr; }
};
