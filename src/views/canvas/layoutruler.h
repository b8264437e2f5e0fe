#pragma once
// The rulers and guidelines of the canvas; their drawing and editing come later.

#include <vector>

class LayoutRuler {
public:
    void ClearGuideline() { m_guidelines.clear(); }
    std::vector<float>& guidelines() { return m_guidelines; }

private:
    std::vector<float> m_guidelines;
};
