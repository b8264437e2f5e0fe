#pragma once
// The one reference that a cell map or a font page keeps on the project image it shows.

class KvImage;

// Lets go of the holder's reference on image. Once nobody holds it, it leaves the source
// tree (when asked) and the project that lists it, which deletes it; true then.
bool KvReleaseHeldImage(KvImage* image, bool removeFromTree);
