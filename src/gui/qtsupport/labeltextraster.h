#pragma once
// Font textures lay out and draw system-font text with a hidden label, so that a text on the
// canvas looks as the same text in a label of the editor's windows.

// Registers the label form with the font textures; part of KvInstallGuiHooks.
void KvInstallLabelTextRaster();
