#pragma once
// The canvas's drawing utility; here it keeps the OpenGL screen size of its canvas.

class LayoutUtl {
public:
    void setScreenSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int getScreenWidth() const { return m_width; }
    int getScreenHeight() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
};
