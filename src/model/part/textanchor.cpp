#include "model/part/textanchor.h"

Qt::Alignment toAlignment(KvAnchor anchor)
{
    Qt::Alignment horizontal;
    switch (static_cast<int32_t>(anchor) >> 4) {
    case 0:
        horizontal = Qt::AlignLeft;
        break;
    case 1:
        horizontal = Qt::AlignHCenter;
        break;
    case 2:
        horizontal = Qt::AlignRight;
        break;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
    switch (static_cast<int32_t>(anchor) & 0xf) {
    case 0:
        return horizontal | Qt::AlignTop;
    case 1:
        return horizontal | Qt::AlignVCenter;
    case 2:
        return horizontal | Qt::AlignBottom;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}
