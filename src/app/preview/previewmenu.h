#pragma once
// The preview's entry of the main menu.

class QMenuBar;

// The "ShowPreview" entry becomes a submenu: the internal preview, one entry per available
// preview plug-in, the settings.
void KvSetupPreviewMenu(QMenuBar* menus);
