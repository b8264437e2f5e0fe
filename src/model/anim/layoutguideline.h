#pragma once
// How the layout canvas draws its guide lines. Plain data here so that the option records and
// the guide-line settings popup share it without the canvas.

struct LayoutGuideline {
    enum DispType : int { none = 0, dotted = 1, solid = 2 };
};
