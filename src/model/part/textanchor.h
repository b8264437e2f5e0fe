#pragma once
// Where a text sits in its box: horizontal x 16 + vertical, each 0 (left or top), 1 (centre)
// or 2 (right or bottom); 255 for none. Text parts store it; the anchor button of the widget
// library edits it under the name KvAnchorButton::Anchor.

#include <QtCore/qnamespace.h>

#include <cstdint>

enum KvAnchor : int32_t {
    KvAnchorLeftTop = 0x00,
    KvAnchorLeftCenter = 0x01,
    KvAnchorLeftBottom = 0x02,
    KvAnchorCenterTop = 0x10,
    KvAnchorCenter = 0x11,
    KvAnchorCenterBottom = 0x12,
    KvAnchorRightTop = 0x20,
    KvAnchorRightCenter = 0x21,
    KvAnchorRightBottom = 0x22,
    KvAnchorNone = 0xff,
};

// The Qt alignment of an anchor; none and every value that is no anchor give left and top.
Qt::Alignment toAlignment(KvAnchor anchor);
