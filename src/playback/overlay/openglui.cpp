/*
 * Lays out and draws a tree of controls and passes mouse events to them. The layout gives each
 * control its absolute position and lists children ahead of their parents; the mouse methods walk
 * that list. Drawing walks the tree itself, parents first, after uploading the textures not loaded
 * yet. The list holds plain pointers, so after a control is added, removed or deleted a layout has
 * to run before the next mouse event.
 */
#include "playback/overlay/openglui.h"

#include <GL/glew.h>

#include "playback/opengl/opengltexture.h"

#include <QImage>

#include <algorithm>
#include <cwchar>

namespace {
void quad(float x, float y, float w, float h, const KvVector2& uv0, const KvVector2& uv1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(uv0.x, uv0.y);
    glVertex2f(x, y);
    glTexCoord2f(uv0.x, uv1.y);
    glVertex2f(x, y + h);
    glTexCoord2f(uv1.x, uv1.y);
    glVertex2f(x + w, y + h);
    glTexCoord2f(uv1.x, uv0.y);
    glVertex2f(x + w, y);
    glEnd();
}

void colour(const KvTColor<float>& c)
{
    glColor4f(c.r, c.g, c.b, c.a);
}
} // namespace

void glDrawingObject::draw(KvVector2 position, KvVector2 size)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
    colour(background);
    quad(position.x, position.y, size.x, size.y, uvTopLeft, uvBottomRight);
    glDisable(GL_BLEND);
    // Until the upload has run only the background shows; the size checks keep the divisions below
    // from a zero divisor.
    if (!texture || !texture->loaded || texture->width == 0 || texture->height == 0 ||
        !texture->texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture->texture->glTexName());
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // A source at x 32 and 32 wide in a texture of 128 pixels gives 0.25 to 0.5.
    uvTopLeft = KvVector2(static_cast<float>(source.x) / w, static_cast<float>(source.y) / h);
    uvBottomRight = KvVector2(static_cast<float>(source.x + source.w) / w,
                              static_cast<float>(source.y + source.h) / h);
    glEnable(GL_BLEND);
    colour(tint);
    quad(position.x, position.y, size.x, size.y, uvTopLeft, uvBottomRight);
    glDisable(GL_BLEND);
}

namespace KvOpenGLUI {

// Edges do not count: at x 10 and width 20, columns 11 to 29 hit, so two controls side by side on
// a shared edge do not both take a point.
bool _UIObject::HitTest(int x, int y) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return visible && absolutePosition.x < fx && fx < absolutePosition.x + size.x &&
           absolutePosition.y < fy && fy < absolutePosition.y + size.y;
}

// The lines take on whatever texture is bound, so callers bind texture 0 first. Blending is off
// afterwards.
void DrawOutline(float x, float y, float width, float height, const KvTColor<float>& c,
                 int lineWidth)
{
    // glLineWidth refuses widths below 1 and leaves an error for the next caller.
    if (lineWidth < 1)
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glLineWidth(static_cast<float>(lineWidth));
    colour(c);
    glBegin(GL_LINES);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y + height);
    glVertex2f(x + width, y + height);
    glVertex2f(x, y + height);
    glVertex2f(x, y + height);
    glVertex2f(x, y);
    glEnd();
    glDisable(GL_BLEND);
}

void Frame::Draw()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
    colour(fillColor);
    const KvVector2 shown = visible ? size : KvVector2(0, 0);
    quad(absolutePosition.x, absolutePosition.y, shown.x, shown.y, KvVector2(), KvVector2());
    glDisable(GL_BLEND);
    DrawOutline(absolutePosition.x, absolutePosition.y, shown.x, shown.y, outlineColor,
                outlineWidth);
}

void Label::Draw()
{
    // ItemDraw makes y grow downwards, so the flip set by the constructor has to go.
    font.flip = false;
    font.drawText(absolutePosition, text, &textColor);
}

void Label::SetText(const wchar_t* newText)
{
    text[0] = 0;
    if (!newText)
        return;
    // The last of the 256 elements is kept for the terminator: of 300 characters 255 are copied
    // and the zero goes to index 255.
    const size_t length = std::min<size_t>(std::wcslen(newText), kTextMax);
    std::wmemcpy(text, newText, length);
    text[length] = 0;
}

void Button::Draw()
{
    auto face = [&](Face f, const KvTColor<float>* outline, int width) {
        faces[f].draw(absolutePosition, size);
        if (outline && width > 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            DrawOutline(absolutePosition.x, absolutePosition.y, size.x, size.y, *outline, width);
        }
    };
    // The order sets the precedence: a toggled button keeps its toggled face while pressed or
    // hovered.
    if (toggleable && toggleState == 1)
        face(FaceToggled, &toggledOutlineColor, toggledOutlineWidth);
    else if (pressable && pressState == 1)
        face(FacePressed, &pressedOutlineColor, pressedOutlineWidth);
    else if (hoverState == 0)
        face(FaceNormal, nullptr, 0);
    else if (hoverState == 1)
        face(FaceHover, &hoverOutlineColor, hoverOutlineWidth);
}

bool Button::MouseDown(int x, int y)
{
    const bool inside = HitTest(x, y);
    const bool held = pressable && inside;
    pressState = held ? 1 : 0;
    pressed = held;
    if (toggleable && inside)
        toggleState = toggleState == 1 ? 0 : 1;
    return inside;
}

bool Button::MouseMove(int x, int y)
{
    const bool inside = HitTest(x, y);
    hoverState = inside ? 1 : 0;
    // Dragging out of a held button drops the pressed face, and dragging back in restores it,
    // because pressed outlasts the drag.
    if (pressed && pressable)
        pressState = inside ? 1 : 0;
    else if (!pressed)
        pressState = 0;
    return inside;
}

bool Button::MouseUp(int x, int y)
{
    pressState = 0;
    pressed = false;
    return HitTest(x, y);
}

} // namespace KvOpenGLUI

using KvOpenGLUI::Control;

UIManager::UIManager() : root(new Control) {}

UIManager::~UIManager()
{
    DeleteTexture();
    delete root;
    textures.clear();
    hitList.clear();
}

KvLoTexture* UIManager::AddTexture(QImage* image)
{
    // This refers to the map slot itself, null for a new image, so assigning record stores it. The
    // image must stay alive until ExecuteGLThread has uploaded it.
    KvLoTexture*& record = textures[image];
    if (!record) {
        record = new KvLoTexture;
        record->sourceImage = image;
        record->width = image->width();
        record->height = image->height();
    }
    return record;
}

void UIManager::ChangeScreenSize(int width, int height)
{
    screenSize = KvVector2(static_cast<float>(width), static_cast<float>(height));
    layout_();
}

void UIManager::ExecuteMainThread()
{
    layout_();
    Update();
}

void UIManager::layout_()
{
    hitList.clear();
    Enumerate(root);
}

void UIManager::ExecuteGLThread(int width, int height)
{
    for (auto& [image, record] : textures) {
        if (record->loaded)
            continue;
        record->imageObject = new KvOpenGLImage(record->sourceImage);
        record->texture = KvOpenGLTextureManager::instance()->newTexture(record->imageObject);
        record->texture->setGroup(1);
        KvOpenGLTextureManager::instance()->send(record->texture);
        record->loaded = true;
    }
    ItemDraw(width, height);
}

KvVector2 UIManager::CalcDockPosition(const Control* control) const
{
    KvVector2 p = control->position;
    // A hidden control counts as zero-sized, so a bottom dock puts it at the screen's lower edge.
    const float w = control->visible ? control->size.x : 0;
    const float h = control->visible ? control->size.y : 0;
    switch (control->dock) {
    case Control::DockTop:
        p.y = 0;
        break;
    case Control::DockBottom:
        p.y = screenSize.y - h;
        break;
    case Control::DockBottomRight:
        // On a 640 by 480 screen a control of 100 by 20 lands at 539, 460 before its offset, one
        // column short of the right edge.
        p.x = screenSize.x - w - 1;
        p.y = screenSize.y - h;
        break;
    default:
        break;
    }
    p += control->offset;
    return p;
}

// The position is set before the children are visited, as they add it to theirs, and the control
// is listed after them. A root with children A and B, where A holds a, gives a, A, B, root.
// Siblings recurse too, so the depth grows with their number.
void UIManager::Enumerate(Control* control)
{
    control->absolutePosition = CalcDockPosition(control);
    if (control->parent)
        control->absolutePosition += control->parent->absolutePosition;
    if (control->firstChild)
        Enumerate(control->firstChild);
    hitList.push_back(control);
    if (control->next)
        Enumerate(control->next);
}

void UIManager::ItemDrawSub(Control* control)
{
    for (Control* c = control; c; c = c->next) {
        c->Draw();
        if (c->firstChild)
            ItemDrawSub(c->firstChild);
    }
}

void UIManager::ItemDraw(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -100, 100);
    glTranslatef(0, 0, 0);
    glScaled(1, 1, 0);
    // The view from (0, 0, 1) towards the origin with y up: a step back along z.
    glTranslatef(0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Button faces and frame fills only enable blending and rely on the function set here.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    ItemDrawSub(root);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

bool UIManager::MouseDown(int x, int y)
{
    // Children are listed first, so a button inside a frame takes the press before the frame does.
    for (Control* c : hitList)
        if (c->MouseDown(x, y)) {
            EventLisner(c, EventPress);
            return true;
        }
    return false;
}

void UIManager::MouseMove(int x, int y)
{
    // The loop goes on after a hit because a button the pointer has left must also see the move to
    // clear its hover state. EventLisner must not start a layout here, since that clears the list
    // being walked.
    for (Control* c : hitList)
        if (c->MouseMove(x, y))
            EventLisner(c, EventMove);
}

void UIManager::MouseUp(int x, int y)
{
    for (Control* c : hitList)
        if (c->MouseUp(x, y)) {
            EventLisner(c, EventRelease);
            return;
        }
}

void UIManager::DeleteTexture()
{
    for (auto& [image, record] : textures) {
        // Only loaded records hold GL objects. Button faces keep plain pointers to these records,
        // so they must be reset before the next draw.
        if (record->loaded) {
            delete record->imageObject;
            KvOpenGLTextureManager::instance()->deleteTexture(record->texture);
        }
        delete record;
    }
    textures.clear();
}
