#pragma once
// The image size of the cell map that a part shows at a frame: UV translation counted in pixels
// is counted in pixels of this image.

class KvAnimation;
class KvPart;
class KvVector2;

// The part's cell at the frame, from its keys in the animation or, without any, in the
// animation's setup animation; false when a link is missing or the cell has no map.
bool KvShownCellMapSize(KvAnimation* animation, KvPart* part, int frame, KvVector2& size);
