#pragma once
// Overlay controls drawn with OpenGL on top of a canvas: a tree of labels, frames and
// buttons docked to the screen edges, textured button faces, hit tests and mouse events.
// Coordinates are screen pixels, x to the right and y down from the top-left corner.
//
//   class PlayPanel : public UIManager {
//       void EventLisner(KvOpenGLUI::Control* c, EventMsg m) override { ... }
//   };
//   PlayPanel panel;
//   auto* play = new KvOpenGLUI::Button;  panel.root->AddChild(play);
//   panel.AddTexture(&buttonImage);  play->faces[0].texture = panel.texture(&buttonImage);
//   panel.ChangeScreenSize(w, h);    // on every resize
//   panel.ExecuteGLThread(w, h);     // in every paint, context current
//   panel.MouseDown(x, y);           // from the canvas's mouse handlers

#include "foundation/values/color.h"
#include "foundation/values/rect.h"
#include "foundation/values/vector.h"
#include "playback/overlay/openglfont.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class KvOpenGLImage;
class KvOpenGLTexture;
class QImage;

enum EventMsg : int { EventPress = 0, EventRelease = 1, EventMove = 2 };

// The texture of one source image of the controls.
class KvLoTexture {
public:
    virtual ~KvLoTexture() = default;

    bool loaded = false;
    KvOpenGLImage* imageObject = nullptr;
    KvOpenGLTexture* texture = nullptr;
    QImage* sourceImage = nullptr; // not owned
    int32_t width = 0;
    int32_t height = 0;
};

// One face of a button: a part of a texture over a background colour.
class glDrawingObject {
public:
    void draw(KvVector2 position, KvVector2 size);
    bool load() { return true; }

    KvTRect<int> source; // in texture pixels
    KvVector2 uvTopLeft;
    KvVector2 uvBottomRight;
    KvLoTexture* texture = nullptr; // not owned
    KvTColor<float> tint{0.5f, 0.5f, 0.5f, 1};
    KvTColor<float> background{0.5f, 0.5f, 0.5f, 1};
    bool reserved = false;
};

namespace KvOpenGLUI {

class KvUIObject {
public:
    virtual ~KvUIObject() = default;
};

class _UIObject : public KvUIObject {
public:
    enum Dock : int32_t { DockTop = 1, DockBottom = 3, DockBottomRight = 8 };

    virtual void Draw() {}
    virtual bool MouseDown(int, int) { return false; }
    virtual bool MouseMove(int, int) { return false; }
    virtual bool MouseUp(int, int) { return false; }
    virtual void SetPosition(int x, int y) { position = KvVector2(float(x), float(y)); }
    virtual void SetOffset(int x, int y) { offset = KvVector2(float(x), float(y)); }
    virtual void SetSize(int width, int height) { size = KvVector2(float(width), float(height)); }
    virtual void SetReservedB(bool on) { reservedB = on; }
    virtual void SetReservedA(bool on) { reservedA = on; }

    // Strictly inside the absolute rectangle, and visible.
    bool HitTest(int x, int y) const;

    KvVector2 position;
    KvVector2 offset; // added after docking
    KvVector2 size;
    KvVector2 absolutePosition; // set by the layout
    bool reservedA = true;
    bool reservedB = true;
    int32_t id = 0; // the owner's number for the control
    std::string name;
    int32_t dock = 0;
    bool visible = true;
};

struct treeitem_uid {
    static inline uint64_t m_tree_item_uid = 0;
};

template <class T>
class treeitem : public T {
public:
    treeitem() : uid(++treeitem_uid::m_tree_item_uid) {}
    treeitem(const treeitem&) = delete;
    treeitem& operator=(const treeitem&) = delete;
    // Leaves the parent; deletes the children it owns.
    ~treeitem() override
    {
        unlink_();
        if (ownsChildren)
            while (treeitem* child = firstChild) {
                if (child->deletable)
                    delete child;
                else
                    child->unlink_();
            }
    }

    // Links child after the last child.
    void AddChild(treeitem* child)
    {
        child->unlink_();
        child->parent = this;
        if (!firstChild) {
            firstChild = child;
        } else {
            treeitem* last = firstChild;
            while (last->next)
                last = last->next;
            last->next = child;
            child->previous = last;
        }
        ++childCount;
    }

    treeitem* previous = nullptr;
    treeitem* next = nullptr;
    treeitem* firstChild = nullptr;
    treeitem* parent = nullptr;
    bool ownsChildren = true;
    bool deletable = true;
    uint64_t uid;
    int32_t childCount = 0;

private:
    void unlink_()
    {
        if (parent) {
            if (parent->firstChild == this)
                parent->firstChild = next;
            --parent->childCount;
        }
        if (previous)
            previous->next = next;
        if (next)
            next->previous = previous;
        parent = previous = next = nullptr;
    }
};

using Control = treeitem<_UIObject>;

// Four lines around the rectangle; nothing for widths below 1.
void DrawOutline(float x, float y, float width, float height, const KvTColor<float>& colour,
                 int lineWidth);

class Frame : public Control {
public:
    void Draw() override;
    bool MouseDown(int x, int y) override { return HitTest(x, y); }

    KvTColor<float> fillColor{0.5f, 0.5f, 0.5f, 1};
    KvTColor<float> outlineColor{0.5f, 0.5f, 0.5f, 1};
    int32_t outlineWidth = 1;
};

class Label : public Control {
public:
    static constexpr int kTextMax = 255;

    Label() { font.flip = true; }
    void Draw() override;
    // Keeps the first 255 characters.
    void SetText(const wchar_t* text);
    const wchar_t* Text() const { return text; }

    KvOpenGLFontLabel font;
    wchar_t text[kTextMax + 1] = {};
    KvTColor<float> textColor{0.5f, 0.5f, 0.5f, 1};
};

class Button : public Control {
public:
    enum Face { FaceNormal = 0, FaceHover = 1, FaceUnused = 2, FacePressed = 3, FaceToggled = 4 };

    void Draw() override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    virtual void SetToggleState(int state) { toggleState = state; }

    glDrawingObject faces[5];
    KvTColor<float> hoverOutlineColor{0.5f, 0.5f, 0.5f, 1};
    KvTColor<float> pressedOutlineColor{0.5f, 0.5f, 0.5f, 1};
    KvTColor<float> toggledOutlineColor{0.5f, 0.5f, 0.5f, 1};
    int32_t hoverOutlineWidth = 0;
    int32_t pressedOutlineWidth = 0;
    int32_t toggledOutlineWidth = 0;
    bool pressed = false;    // a press began inside and is still held
    bool pressable = false;  // shows the pressed face
    bool toggleable = false; // a press flips the toggle state
    int32_t hoverState = 0;
    int32_t pressState = 0;
    int32_t toggleState = 0;
};

} // namespace KvOpenGLUI

class UIManager {
public:
    UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;
    virtual ~UIManager();

    virtual void ItemDrawSub(KvOpenGLUI::Control* control);
    virtual void ItemDraw(int width, int height);
    // True when a control took the press.
    virtual bool MouseDown(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void ChangeScreenSize(int width, int height);
    virtual void EventLisner(KvOpenGLUI::Control*, EventMsg) {}
    virtual void Update() {}

    // The layout, then Update; on the main thread after the panel's state changed.
    void ExecuteMainThread();
    // Uploads the textures not loaded yet, then draws; in the paint, context current.
    void ExecuteGLThread(int width, int height);
    void Enumerate(KvOpenGLUI::Control* control);
    KvVector2 CalcDockPosition(const KvOpenGLUI::Control* control) const;
    void DeleteTexture();

    // A texture record for image (one per image), with the image's pixel size.
    KvLoTexture* AddTexture(QImage* image);

    KvOpenGLUI::Control* root;           // owned
    std::list<KvOpenGLUI::Control*> hitList; // descendants before their controls
    std::map<QImage*, KvLoTexture*> textures;
    KvVector2 screenSize;

private:
    void layout_();
};
