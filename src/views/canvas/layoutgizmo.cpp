/*
 * Finds the gizmo handle under the pointer and paints the gizmo as a stack of textured layers.
 * changeEditMode picks the mode's rectangles from a fixed table, isHitFunction tests them around
 * the focus point, HitCheck keeps the result as hover state, and draw reads that state to colour
 * the hovered piece. Initialize has to run before draw can show a piece, and destroy undoes it.
 */
#include <GL/glew.h>

#include "views/canvas/layoutgizmo.h"

#include "foundation/qtsupport/resourceloader.h"
#include "playback/opengl/opengltexture.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutfunc.h"

#include <QImage>

#include <cmath>

// Resources of a static library are linked only when something names them.
static void initGizmoResources() { Q_INIT_RESOURCE(gizmo); }

namespace {

// The centre square moves freely, the right arrow along x, the upper one along y; the left
// bar scales x, the lower one y, the squares down the lower-left diagonal both.
const LayoutGizmo::Handle kHandles[] = {
    {2, 0, 0, 5, 112, 112, 32, 32},  {2, 1, 1, 16, 239, 118, 18, 20}, {2, 1, 1, 16, 147, 125, 93, 6},
    {2, 2, 2, 17, 118, 0, 20, 18},   {2, 2, 2, 17, 126, 16, 4, 93},   {6, 3, 3, 18, 0, 118, 18, 20},
    {6, 3, 3, 18, 18, 126, 91, 4},   {6, 4, 4, 19, 118, 237, 20, 18}, {6, 4, 4, 19, 126, 147, 4, 90},
    {6, 5, 5, 20, 50, 184, 22, 22},  {6, 6, 5, 20, 27, 207, 22, 22},  {6, 7, 5, 20, 2, 230, 22, 22},
};

// Indexed by piece number, so the order has to agree with the piece column of kHandles and with
// m_marks. The eighth picture is loaded as well, but draw stops at kPieces, which is 7.
const char* const kPictures[] = {
    ":LayoutUI/LayoutGizmoCenter", ":LayoutUI/LayoutGizmoTranslateX", ":LayoutUI/LayoutGizmoTranslateY",
    ":LayoutUI/LayoutGizmoScaleX", ":LayoutUI/LayoutGizmoScaleY",     ":LayoutUI/LayoutGizmoScaleXY",
    ":LayoutUI/LayoutGizmoRotateZ", ":LayoutUI/LayoutVertexHandle",
};

// Drag states 5, 16 and 17 are those of the centre square and the two arrows in kHandles. A new
// moving handle with another state has to be added here, or it will not answer on a restricted
// root part.
bool movesOnly(const LayoutGizmo::Handle& h) { return h.dragState == 5 || h.dragState == 16 || h.dragState == 17; }

} // namespace

void LayoutGizmo::ClearHitmark()
{
    for (int& mark : m_marks)
        mark = 1;
}

void LayoutGizmo::changeEditMode(int mode)
{
    m_editMode = mode;
    if (mode == LayoutValue::GUIModeGizmoScale) {
        // draw skips a piece whose mark is 0 and shows it for other values, so just the two move
        // arrows disappear. Other modes leave the marks as they are; ClearHitmark brings the
        // arrows back.
        m_marks[0] = 2;
        m_marks[1] = 0;
        m_marks[2] = 0;
        m_marks[6] = 2;
    }
    // The mask is a bit set of modes: 6 matches both mode 2 and mode 4, while 2 drops out in mode
    // 4.
    m_handles.clear();
    for (const Handle& h : kHandles)
        if (h.mask & mode)
            m_handles.push_back(h);
}

bool LayoutGizmo::isHitFunction(const KvVector2& pos, int& handle, int& piece)
{
    handle = piece = -1;
    if (!m_core)
        return false;
    const KvVector2 f = m_core->getFoucusTargetScreenPos();
    const bool restricted = LayoutFunc::isV4Project() && m_core->CurrentPart_IsRoot();
    for (const Handle& h : m_handles) {
        if (restricted && !movesOnly(h))
            continue;
        const KvVector2 corner = LayoutFunc::BmpCoordinateToScreen(static_cast<int>(h.x), static_cast<int>(h.y));
        // The picture's top-left lies 128 pixels left of and above the focus point.
        const float left = f.x + corner.x, top = f.y - corner.y;
        // The comparisons are strict, so a point exactly on the border misses. The centre square
        // at 112, 112 with size 32 reaches 16 pixels to either side of the focus point.
        if (pos.x > left && pos.x < left + static_cast<float>(h.width) && pos.y > top &&
            pos.y < top + static_cast<float>(h.height)) {
            handle = h.handle;
            piece = h.piece;
            m_hoverState = static_cast<LayoutValue::Operate>(h.dragState);
            return true;
        }
    }
    if (restricted || m_editMode != LayoutValue::GUIModeGizmoSRT)
        return false;
    // The ring comes after the rectangles because bars cross it and have to win there: the x bar
    // runs from 19 to 112 pixels out, the ring from 68 to 84.
    const float d = std::hypot(pos.x - f.x, pos.y - f.y);
    if (d > 68 && d < 84) {
        handle = 8;
        piece = 6;
        m_hoverState = LayoutValue::OperateRotate;
        return true;
    }
    return false;
}

bool LayoutGizmo::HitCheck(int, int, bool)
{
    if (!IsActiveGizumo() || !m_core)
        return false;
    const bool was = m_hot;
    m_hot = isHitFunction(m_core->mousePosition(), m_hoverHandle, m_hoverPiece);
    // The first miss after a hit also asks for a redraw; without it the highlight would stay on
    // screen.
    if (m_hot || was) {
        m_core->requestUpdateGL();
        return m_hot;
    }
    m_hoverState = LayoutValue::OperateNone;
    return false;
}

void LayoutGizmo::Initialize()
{
    initGizmoResources();
    KvOpenGLTextureManager* manager = KvOpenGLTextureManager::instance();
    for (int i = 0; i < kImages; ++i) {
        QImage* read = dnlib::KvResourceLoader::getInstance().readImage(QString::fromLatin1(kPictures[i]));
        // A picture that cannot be read becomes a null QImage; its texture then stays null and
        // draw passes over the piece.
        m_pictures[i] = new QImage(read ? read->convertToFormat(QImage::Format_RGBA8888) : QImage());
        delete read;
        m_images[i] = new KvOpenGLImage(m_pictures[i]);
        if (m_pictures[i]->isNull())
            continue;
        m_textures[i] = manager->newTexture(m_images[i]);
        if (m_textures[i]) {
            m_textures[i]->setGroup(1);
            manager->send(m_textures[i]);
        }
    }
    m_hot = false;
    m_initialized = true;
}

void LayoutGizmo::destroy()
{
    if (!m_initialized)
        return;
    KvOpenGLTextureManager* manager = KvOpenGLTextureManager::existing();
    for (int i = 0; i < kImages; ++i) {
        // Taken down in the reverse order of Initialize: the texture, the image it was made from,
        // then the picture under that image.
        if (manager && m_textures[i])
            manager->deleteTexture(m_textures[i]);
        m_textures[i] = nullptr;
        delete m_images[i];
        m_images[i] = nullptr;
        delete m_pictures[i];
        m_pictures[i] = nullptr;
    }
    m_initialized = false;
}

void LayoutGizmo::draw(LayoutCore* core, LayoutPartsSelecter&)
{
    if (!core || !core->GetFocusTargetFromCurrentPart())
        return;
    const KvVector2 f = core->getFoucusTargetScreenPos();
    const float w = static_cast<float>(core->getTargetScreeenWidth());
    const float h = static_cast<float>(core->getTargetScreeenHeight());
    core->LoadScreenMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // The focus point counts from the top left with y downwards, the quad from the middle of the
    // view with y upwards. In an 800 x 600 view a focus of 500, 200 becomes 100, 100.
    glTranslatef(f.x - w / 2, h / 2 - f.y, 0);
    const KvTColor<float> hovered = LayoutCore::getLayoutColor("Gizmo");
    for (int piece = 0; piece < kPieces; ++piece) {
        if (!m_textures[piece] || m_textures[piece]->glTexName() == KvOpenGLTexture::kNoName)
            continue;
        glBindTexture(GL_TEXTURE_2D, m_textures[piece]->glTexName());
        LayoutCore::TextureSetup();
        if (m_marks[piece] == 0)
            continue;
        // Handles 5, 6 and 7 share piece 5, so hovering one of the diagonal squares lights up the
        // three together.
        const KvTColor<float> c = m_hot && piece == m_hoverPiece ? hovered : KvTColor<float>(1, 1, 1, 0.5f);
        glColor4f(c.r, c.g, c.b, c.a);
        // The pieces share this one 256 x 256 square, so their pictures line up without offsets of
        // their own.
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 0);
        glVertex2f(-128, 128);
        glTexCoord2f(0, 1);
        glVertex2f(-128, -128);
        glTexCoord2f(1, 0);
        glVertex2f(128, 128);
        glTexCoord2f(1, 1);
        glVertex2f(128, -128);
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    core->UnLoadScreenMatrix();
}
