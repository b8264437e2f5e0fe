// "AddTmplateFromSelected": the selection captured into a new template of the library, named
// after what it holds, kept free of the names already there, and saved at once.
#include "app/shell/shellviews.h"

#include "edit/controllers/controller.h"
#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"

#include <memory>

namespace {

// A part's name may hold what a file name may not.
QString fileTitle(QString title)
{
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        title.replace(c, QLatin1Char('_'));
    return title;
}

} // namespace

bool KvShellWindowViews::captureTemplate(KvAnimation* animation, int frame,
                                         const KvFrameControlSelection& selection)
{
    if (!animation)
        return false;
    KvAnimePack* pack = animation->pack();
    auto captured = std::make_unique<KvTmplate>(nullptr);
    captured->append(pack ? pack->getSetupAnimation() : nullptr, animation, frame, &selection);
    if (!captured->hasPart() && !captured->hasAttr())
        return false;
    captured->setIconAuto();
    captured->setTitleAuto();
    KvTmplateContainer* library = gController.tmplateContainer();
    const QString name =
        library->getFreeName(fileTitle(captured->getTitle()) + QStringLiteral(".xml"));
    if (name.isEmpty()) {
        KvLog(WRN, "Templates: no free name for \"%s\" in %s",
              captured->getTitle().toUtf8().constData(), library->getDir().toUtf8().constData());
        return false;
    }
    KvTmplate* tmplate = captured.release();
    library->append(tmplate);
    if (!library->save(name + QStringLiteral(".xml"), tmplate)) {
        KvLog(WRN, "Templates: could not write \"%s.xml\" in %s", name.toUtf8().constData(),
              library->getDir().toUtf8().constData());
        return false;
    }
    return true;
}
