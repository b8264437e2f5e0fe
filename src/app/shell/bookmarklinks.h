#pragma once
// What the bookmark bar's items mean to the editor: a link makes its objects current, the bar
// is kept as the project's bookmark settings, and the view controller's rebuilds refill it.

#include "edit/controllers/editorviewport.h"

#include <string>
#include <vector>

class KvBookmark;
class KvBookmarkBar;
class KvBookmarkBarItem;
class KvBookmarkBarSettings;
class MainFormUnit;

// Makes the link's animation, cell map, cell, part and frame current, as far as they exist.
void KvGoToBookmark(const KvBookmark& bookmark);
// The bar's buttons and folders as settings, in their order.
void KvBookmarkBarToSettings(const KvBookmarkBar& bar, KvBookmarkBarSettings* settings);

// The main window's answers to the view controller's bookmark bar rebuilds, through the
// shell's port.
class KvBookmarkBarViews : public KvEditorViewPort {
public:
    explicit KvBookmarkBarViews(MainFormUnit* window);
    ~KvBookmarkBarViews() override;
    void refreshBookmark(const KvBookmarkBarSettings* settings) override;
    int bookmarkAppendFolder(const std::string& title, const std::string& icon) override;
    void bookmarkAppend(const std::string& title, const std::string& link, const std::string& hint,
                        const std::string& icon, int folder) override;

private:
    MainFormUnit* m_window;
    std::vector<KvBookmarkBarItem*> m_folders;
};
