// The template commands of the window: a capture into the library, and the template panel's
// delete.
#include "app/shell/shellviews.h"

#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/templates/tmplatecontainer.h"
#include "views/templates/tmplatecontainerview.h"

bool KvShellWindowViews::captureTemplate(KvAnimation* animation, int frame,
                                         const KvFrameControlSelection& selection)
{
    return KvCaptureIntoLibrary(*gController.tmplateContainer(), animation, frame, selection);
}

void KvShellWindowViews::deleteTemplate()
{
    if (TmplateContainerView* view = MainFormUnit::templateView())
        view->DeleteTmplate();
    else
        IKvWindowCommandViews::deleteTemplate();
}
