#pragma once
// The main window's bookmark bar: buttons that jump to an animation, a cell, a part or a
// frame of the open project, folders whose bookmarks open as a drop-down list, and drops of
// those objects from the other views that make new bookmarks. The bar always ends with an
// end marker and the add-folder button.

#include "app/commands/windowcommands.h"
#include "gui/widgets/toolbar.h"
#include "model/anim/bookmark.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class KvBookmarkBar;
class KvBookmarkBarMenu;

// A change of the bar is a change of the open project: one undo step from the bar as the
// project last recorded it, its dirty mark and the views that show it. Nothing without a
// project, or when the bar reads as recorded.
void KvMarkProjectModifiedByBookmarks();

struct KvBookmarkOfCurrent {
    QString title;
    QString hint;
    KvBookmark link;
    int icon = 0;
};
// The title, hint, link and icon of the editor's current object of that kind (the frame:
// of the current animation); false when there is no project or no such object, the texts
// then naming none.
bool KvBookmarkFromCurrent(KvBookmarkKind kind, KvBookmarkOfCurrent* out);
class QPushButton;
class QVBoxLayout;

class KvBookmarkBarItem : public KvToolBarItem {
    Q_OBJECT
public:
    KvBookmarkBarItem(QWidget* widget, Type type);
    // Takes its button with it.
    ~KvBookmarkBarItem() override;

    void setOwner(KvBookmarkBar* bar) { m_owner = bar; }
    KvBookmarkBar* getOwner() const { return m_owner; }
    void setBookmark(const KvBookmark& bookmark) { m_bookmark = bookmark; }
    const KvBookmark& getBookmark() const { return m_bookmark; }
    // Setting the flag makes the list, clearing it destroys the list.
    void setFolder(bool folder);
    bool isFolder() const { return m_folder; }
    void setParentFolderItem(KvBookmarkBarItem* folder) { m_parentFolder = folder; }
    KvBookmarkBarItem* getParentFolderItem() const { return m_parentFolder; }
    KvBookmarkBarItem* getParentItem() const { return m_parentFolder; }

    void createMenu();
    void destroyMenu();
    void addFoldItem(KvBookmarkBarItem* item);
    void removeFromParentFoldItem();
    void removeFoldItem(KvBookmarkBarItem* item);
    void getFoldItems(QList<KvBookmarkBarItem*>& list) const { list = m_children; }
    void showFolderMenu(const QPoint& point);
    void hideFolderMenu();
    KvBookmarkBarMenu* menu() const { return m_menu; }

signals:
    void menuInitialized(KvBookmarkBarMenu* menu);

private:
    KvBookmark m_bookmark;
    bool m_folder = false;
    KvBookmarkBarItem* m_parentFolder = nullptr;
    KvBookmarkBar* m_owner = nullptr;
    KvBookmarkBarMenu* m_menu = nullptr;
    QList<KvBookmarkBarItem*> m_children;
};

// A folder's drop-down list of bookmark buttons, top to bottom.
class KvBookmarkBarMenu : public QWidget {
    Q_OBJECT
public:
    explicit KvBookmarkBarMenu(QWidget* parent = nullptr);

    void addWidget(QWidget* widget, QWidget* before);
    void removeWidget(QWidget* widget);
    QWidget* pickWidget(const QPoint& point) const;
    const QList<QWidget*>& widgets() const { return m_widgets; }

signals:
    void itemClicked(KvToolBarItem* item);
    void itemRequestedContextMenu(KvToolBarItem* item);

public slots:
    void onClicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QList<QWidget*> m_widgets;
    KvToolBarItem* m_dropTarget = nullptr;
    QPoint m_dropPoint;
};

class KvBookmarkBar : public KvToolBar {
    Q_OBJECT
public:
    explicit KvBookmarkBar(QWidget* parent = nullptr);
    ~KvBookmarkBar() override;

    KvBookmarkBarItem* addBookmarkItem();
    KvBookmarkBarItem* addBookmarkFolderItem();
    KvBookmarkBarItem* getItemButtonAddFolder() const { return m_addFolder; }
    KvBookmarkBarItem* getEndMarker() const { return m_end; }
    // The items directly on the bar in bar order, without the end marker and the add-folder
    // button.
    void getBookmarkItems(QList<KvBookmarkBarItem*>& list) const;
    void clearBookmarkItem();
    bool editBookmarkItem();
    void deleteBookmarkItem();
    void toNextCurrent(KvBookmarkBarItem* item);
    static void rescueStyle(QWidget* widget);

    void setCurrentItem(KvBookmarkBarItem* item) { m_current = item; }
    KvBookmarkBarItem* currentItem() const { return m_current; }

signals:
    void receivedBookmark(const KvBookmark& bookmark);

public slots:
    void onItemClicked(KvToolBarItem* item);
    void onItemRequestedContextMenu(KvToolBarItem* item);
    void onMenuInitialized(KvBookmarkBarMenu* menu);

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    KvBookmarkBarItem* makeButton_(KvToolBarItem::DropArea area);
    // Takes the item off the bar (and out of its folder) and puts it where a drop at point
    // (in target's coordinates) asks; folders go into no folder.
    void place_(KvBookmarkBarItem* item, KvBookmarkBarItem* target, const QPoint& point);
    void insertBefore_(KvBookmarkBarItem* item, KvBookmarkBarItem* before);
    // The item after this one on the bar; null when it is last or off the bar.
    KvBookmarkBarItem* next_(KvBookmarkBarItem* item) const;
    void forget_(KvBookmarkBarItem* item);

    KvBookmarkBarItem* m_end = nullptr;
    KvBookmarkBarItem* m_addFolder = nullptr;
    KvBookmarkBarItem* m_current = nullptr;
    bool m_outsideDrag = false;
    KvBookmarkBarItem* m_dropTarget = nullptr;
    QPoint m_dropPoint;
};
