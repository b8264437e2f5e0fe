#pragma once
// Frame values of a loaded binary motion: keys interpolated along their curves, a part's
// values combined with its parent's by the inheritance settings, the effective flips and
// hide flag, the draw order per frame, and small rectangle and rotation helpers. Part of the
// same C-style library as the loader; the source data is only read.

#include "edit/legacy/kvaloader.h"

#include <cstdint>

// Entry 0 belongs to the root and is never written; 1 to partsNum - 1 hold the other parts
// in draw order.
struct KVAL_DRAWPRIORITY {
    int32_t* partIds;
    int32_t* priorities;
};

// Every attribute holds one record per frame 0..endFrame; parents are not combined.
KVAL_DATA* kvaMakeFullFrameData(const KVAL_DATA* source);
// One record per attribute: the values at frame, combined with the parents' values.
KVAL_DATA* kvaMakeCurrentFrameData(const KVAL_DATA* source, int32_t frame);
void kvaMakePartsFrameData(KVAL_PARTS* out, int32_t outIndex, const KVAL_PARTS* source,
                           int32_t frame, int32_t denominator);
void kvaCalcKeyFrameData(int32_t frame, int32_t denominator, const KVAL_KEYFRAMEDATA* keys,
                         KVAL_KEYFRAMEDATA* out, int32_t outIndex, int32_t current,
                         double minimum, double maximum, double defaultValue, int32_t next);
double kvaCalcBezier(double x0, double y0, double x1, double y1, double startT, double startV,
                     double endT, double endV, double t);
void kvaApplyParentInherit(const KVAL_DATA* frameData, const KVAL_DATA* baseData,
                           KVAL_PARTS* out, int32_t outIndex, int32_t partIndex, int32_t record,
                           int32_t denominator);
int kvaGetParentFlipH(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                      uint8_t* flip, int32_t* position);
int kvaGetParentFlipV(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                      uint8_t* flip, int32_t* position);
int kvaGetParentHide(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                     uint8_t* hide);
int kvaCheckParentChild(const KVAL_DATA* data);

KVAL_DRAWPRIORITY* kvaAllocDrawPriority(int32_t frames, int32_t parts);
void kvaFreeDrawPriority(KVAL_DRAWPRIORITY* table, int32_t frames);
void kvaCalcFrameDrawPriority(const KVAL_DATA* frameData, KVAL_DRAWPRIORITY* record,
                              int32_t frame);
// The table needs endFrame + 1 records.
void kvaCalcAllDrawPriority(const KVAL_DATA* frameData, KVAL_DRAWPRIORITY* table);

int32_t kvaRound(double value);
void kvaOffsetRect(KVAL_RECT* rect, int32_t dx, int32_t dy);
void kvaRevRot(double* x, double* y, double angle);
void kvaRotRectToArea(KVAL_RECT* out, const KVAL_RECT* rect, double angle);
