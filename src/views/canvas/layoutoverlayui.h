#pragma once
// The play panel drawn over the canvas with OpenGL: the play buttons with the frame counter
// (bottom), the current part's position, scale and rotation, whose rows also choose what the
// arrow keys change (bottom left), and the frame-rate frame with the setup-mode button (top
// left). Each frame opens and closes by its tab; the options keep the three states.
//
//   LayoutOverlayUI::PlayCtrlPanel* panel = LayoutOverlayUI::PlayCtrlPanelSetup();
//   panel->ChangeScreenSize(w, h);              // on every resize
//   panel->MouseDown(x, y);                     // first in the canvas's press; true: taken
//   panel->ExecuteMainThread(); panel->ExecuteGLThread(w, h);   // in the paint

#include "playback/overlay/openglui.h"

#include <functional>
#include <string>

class QImage;

namespace LayoutOverlayUI {

// The mode button tells the panel whether the pointer is over it.
class SetupModeButton : public KvOpenGLUI::Button {
public:
    bool MouseMove(int x, int y) override;

    bool* hoverFlag = nullptr; // the panel's
};

class PlayCtrlPanel : public UIManager {
public:
    // What EventLisner receives from each control.
    enum Id {
        IdFirstFrame = 0,
        IdStepBack = 1,
        IdStop = 2,
        IdPlay = 3,
        IdStepForward = 4,
        IdLastFrame = 5,
        IdLoop = 6,
        IdPlayTab = 7,
        IdInfoTab = 8,
        IdFpsTab = 9,
        IdMoveRow = 10,
        IdScaleRow = 11,
        IdRotateRow = 12,
        IdParentalRelation = 13,
        IdSetupMode = 14,
    };

    PlayCtrlPanel();
    ~PlayCtrlPanel() override;

    void EventLisner(KvOpenGLUI::Control* control, EventMsg message) override;
    void Update() override;

    void SetSetupMode(bool on);
    void SetNowPlayFrame(int frame, int lastFrame, int length, int fps);
    void SetXYPositon(float x, float y, KvTColor<float> colour);
    void SetXYScale(float x, float y, KvTColor<float> colour);
    void SetRotationZ(float z, KvTColor<float> colour);
    void SetParentalRelation(bool, KvTColor<float>) {}
    // The shortcut text the "Layout" key bindings give the command.
    static std::string shortcutNameFor(const std::string& command);

    // Opens or closes a frame; the frame-rate frame also moves its tab and the mode button.
    void SetPlayFrameOpen(bool open);
    void SetInfoFrameOpen(bool open);
    void SetFpsFrameOpen(bool open);

    // The three top frames, in the order the canvas offsets them.
    KvOpenGLUI::Frame* playFrame() const { return m_playFrame; }
    KvOpenGLUI::Frame* infoFrame() const { return m_infoFrame; }
    KvOpenGLUI::Frame* fpsFrame() const { return m_fpsFrame; }
    // The play button of an id (0, 1, 3 to 6), null for others.
    KvOpenGLUI::Button* playButton(int id) const;
    KvOpenGLUI::Button* tab(int id) const;
    KvOpenGLUI::Button* rowButton(int row) const { return m_rows[row]; }
    SetupModeButton* setupModeButton() const { return m_setupButton; }
    KvOpenGLUI::Label* frameLabel() const { return m_frameLabel; }
    KvOpenGLUI::Label* infoLine(int row) const { return m_infoLines[row]; }
    bool isSetupMode() const { return m_setupMode; }
    bool isSetupModeButtonHovered() const { return m_setupHover; }
    int screenWidth() const { return static_cast<int>(screenSize.x); }
    int screenHeight() const { return static_cast<int>(screenSize.y); }

    // Counts one setup-mode toggle by the mode button for the usage record; empty counts
    // nothing. Returns the previous one.
    using SetupToggleHook = std::function<void()>;
    static SetupToggleHook setSetupToggleHook(SetupToggleHook hook);

    // Panels alive in the process.
    static int alive() { return s_alive; }

private:
    KvOpenGLUI::Button* addButton_(KvOpenGLUI::Control* parent, int id, int x, int y, int w,
                                   int h, QImage* image, int sx, int sy);
    void setSource_(KvOpenGLUI::Button* button, QImage* image, int sx, int sy, int w, int h);
    void tintPlayButtons_();
    void valueLine_(KvOpenGLUI::Label* line, const char* head, const char* command,
                    int values, float a, float b, const KvTColor<float>& colour);

    QImage* m_atlas = nullptr;
    QImage* m_modeSetup = nullptr;
    QImage* m_modeAnime = nullptr;
    KvOpenGLUI::Frame* m_playFrame = nullptr;
    KvOpenGLUI::Frame* m_infoFrame = nullptr;
    KvOpenGLUI::Frame* m_fpsFrame = nullptr;
    KvOpenGLUI::Button* m_playButtons[7] = {};
    KvOpenGLUI::Button* m_tabs[3] = {};
    KvOpenGLUI::Label* m_frameLabel = nullptr;
    KvOpenGLUI::Label* m_infoLines[3] = {};
    KvOpenGLUI::Button* m_rows[3] = {};
    SetupModeButton* m_setupButton = nullptr;
    bool m_setupMode = false;
    bool m_setupHover = false;
    static inline int s_alive = 0;
};

// A new panel with its frames open as the options "infoTabOn", "fpsTabOn" and "timeTabOn"
// keep them.
PlayCtrlPanel* PlayCtrlPanelSetup();

} // namespace LayoutOverlayUI
