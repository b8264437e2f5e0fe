#include "model/image/heldimage.h"

#include "model/image/image.h"
#include "model/object/sourcetreehook.h"
#include "model/project/currentproject.h"

bool KvReleaseHeldImage(KvImage* image, bool removeFromTree)
{
    if (!image || image->decRef() > 0)
        return false;
    if (removeFromTree)
        KvRemoveObjectFromSourceTree(image);
    // The project that lists the image, whichever project is current.
    if (KvProjectAccess* project = KvOwningProjectAccess(image))
        project->removeResource(image, true, true);
    return true;
}
