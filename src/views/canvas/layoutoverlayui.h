#pragma once
// The play-control overlay of the canvas; its buttons and drawing come later.

namespace LayoutOverlayUI {

class PlayCtrlPanel {
public:
    PlayCtrlPanel() { ++s_alive; }
    ~PlayCtrlPanel() { --s_alive; }
    PlayCtrlPanel(const PlayCtrlPanel&) = delete;
    PlayCtrlPanel& operator=(const PlayCtrlPanel&) = delete;

    void ChangeScreenSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void SetSetupMode(bool on) { m_setupMode = on; }
    bool isSetupMode() const { return m_setupMode; }
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }

    // Panels alive in the process.
    static int alive() { return s_alive; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_setupMode = false;
    static inline int s_alive = 0;
};

inline PlayCtrlPanel* PlayCtrlPanelSetup()
{
    return new PlayCtrlPanel;
}

} // namespace LayoutOverlayUI
