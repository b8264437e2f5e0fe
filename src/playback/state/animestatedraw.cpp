// The draw and mask passes of an animation state: every shown part in draw order, mask parts
// into the stencil (or the alpha buffer for soft masks), instance children through their own
// state, and the count of draw calls made.
#include <GL/glew.h>

#include "playback/state/animestate.h"

#include "model/anim/animation.h"
#include "model/project/project.h"
#include "playback/drawtarget.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/glstatecache.h"

// Tells whether the animation may draw at all and hands out the root's alpha as a factor. Without
// a project, with the setting off or without a root part the result is true and the factor 1, so
// the root's hide and alpha then have no effect here.
bool KvAnimeState::rootAlpha_(float* out)
{
    *out = 1;
    const KvProject* project = getCurrentKvProject();
    if (!project || !project->settings().rootPartFunctionAsVer4)
        return true;
    KvPartState* root = getRootPart();
    if (!root)
        return true;
    // Both callers return at once on false, so the resets at the end of draw never run; the two
    // tests are switched off here instead.
    if (root->hide) {
        glDisable(GL_DEPTH_TEST);
        KvGlState().enable(GL_ALPHA_TEST, false);
        return false;
    }
    *out = root->alpha;
    return true;
}

void KvAnimeState::chooseBuffer_(KvPartState& ps, bool maskPartOnly) const
{
    const KvPart& part = *ps.part();
    // The extra pass of a writeMask part sets maskPartOnly: a part of any type but mask then goes
    // to the colour buffer, even when its parameters ask for a soft mask.
    const bool maskKind = maskPartOnly ? part.type == KvPartType::mask : KvIsMaskPart(part);
    const bool alphaBuffer =
        maskKind && part.maskParams.isSoftMask && maskFuncFlag && KvMaskDisplayed();
    ps.toAlphaBuffer = alphaBuffer;
    if (alphaBuffer)
        KvDrawTarget().attachAlphaBuffer();
    else
        KvDrawTarget().attachColorBuffer();
}

void KvAnimeState::draw(float alpha, bool separateAlpha, bool withMasks)
{
    // The parts set only the state that changes from one to the next.
    KvGlDrawRun run;
    KvGlStateCache& gl = KvGlState();
    // Cleared before the root test, so a hidden animation reports 0 to the parent state that adds
    // this count to its own.
    drawCallCount = 0;
    gl.enable(GL_BLEND, true);
    const bool bySortMode0 = !animation || animation->settings.sortMode == KvPartsSortMode::prio;
    glDisable(GL_DEPTH_TEST);
    if (bySortMode0) {
        gl.enable(GL_ALPHA_TEST, true);
        glAlphaFunc(GL_GREATER, 0);
    } else {
        gl.enable(GL_ALPHA_TEST, false);
    }
    if (maskFuncFlag)
        gl.enable(GL_STENCIL_TEST, false);

    float rootAlpha = 1;
    if (!rootAlpha_(&rootAlpha))
        return;
    // The masks have to be in place before the first part that is tested against them.
    if (maskFuncFlag && withMasks)
        applyMask(alpha, separateAlpha);

    for (KvPartState* ps : drawList) {
        KvPart* part = ps->part();
        if (!part || !part->show)
            continue;
        const float a = rootAlpha * alpha;
        const bool maskKind = KvIsMaskPart(*part);
        // A mask the mask pass wrote already is not written again: a second increment would
        // leave 2 in the stencil, and the parts inside the mask would vanish.
        const bool written = withMasks && ps->isMask;
        // With withMasks off no mask pass ran, so a mask is written here, at its place in the draw
        // order, and acts on the parts after it.
        if (maskKind && maskFuncFlag && !written) {
            chooseBuffer_(*ps);
            if (!ps->hide)
                ps->draw(separateAlpha, false, a);
        }
        chooseBuffer_(*ps);
        if (ps->hide)
            continue;

        switch (part->type) {
        case KvPartType::normal:
        case KvPartType::mesh:
            ps->draw(separateAlpha, false, a);
            // Two normal parts, one of them notDrawn, and an instance whose state counted 4 give 1
            // + 4 = 5.
            if (!ps->notDrawn)
                ++drawCallCount;
            break;
        case KvPartType::shape:
        case KvPartType::text:
        case KvPartType::nines:
            // A mask of these types was dealt with above or by the mask pass, and with
            // maskFuncFlag off it is left out altogether.
            if (!maskKind)
                ps->draw(separateAlpha, false, a);
            break;
        case KvPartType::instance:
            ps->draw(separateAlpha, false, a);
            if (ps->refAnimeState)
                drawCallCount += ps->refAnimeState->drawCallCount;
            break;
        case KvPartType::effect:
            ps->draw(separateAlpha, false, a);
            if (ps->effectRenderer)
                drawCallCount += ps->effectRenderer->getDrawCountThisDraw();
            break;
        default:
            break;
        }

        // Comes after the part's own colour draw, so the mask it writes cannot act on that draw.
        // Hidden parts left the loop earlier and write none.
        if (part->writeMask && maskFuncFlag && part->show) {
            chooseBuffer_(*ps, true);
            ps->draw(separateAlpha, true, a);
        }
    }

    // Gathered quads must be drawn while the state they were gathered with is still set; the
    // glDisable below goes past the cache, which would otherwise draw them first.
    gl.drawPending();
    glDisable(GL_DEPTH_TEST);
    gl.enable(GL_ALPHA_TEST, false);
    gl.activeTexture(0);
    gl.texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void KvAnimeState::applyMask(float alpha, bool separateAlpha)
{
    float rootAlpha = 1;
    if (!rootAlpha_(&rootAlpha))
        return;
    if (!maskFuncFlag)
        return;
    for (auto it = maskList.rbegin(); it != maskList.rend(); ++it) {
        KvPartState* ps = *it;
        KvPart* part = ps->part();
        if (!part || !part->show)
            continue;
        chooseBuffer_(*ps);
        if (ps->hide)
            continue;
        // A nested state writes its masks at the turn of its instance part, between those of this
        // state.
        if (part->type == KvPartType::instance) {
            if (ps->refAnimeState)
                ps->refAnimeState->applyMask(alpha, separateAlpha);
        } else {
            ps->draw(separateAlpha, true, rootAlpha);
        }
    }
}
