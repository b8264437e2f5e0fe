#pragma once
// The attribute drag editor of the canvas: begin, proceed and end of a drag. Its steps come
// with the mouse handling.

class LayoutAttributeChange {};
