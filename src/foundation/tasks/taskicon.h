#pragma once
// A job that loads one interface icon in the background. Until it is ready, getIcon()
// answers the icon of the nearest ready parent, and widgets given to apply() wait for
// the finished icon.
//
// Pixmaps, icons and widgets belong to Qt Gui and Widgets, which this layer does not
// link: the editor registers a Presenter that decodes, makes icons and shows them. The
// image is decoded on the runner's thread; the icon is made and shown on the thread
// that owns the job (the GUI thread), through a queued call.

#include "foundation/tasks/taskobject.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>

class QAbstractButton;
class QListWidgetItem;
class QPixmap;
class QTableWidgetItem;

class TaskIcon : public TaskObject {
    Q_OBJECT
public:
    class Presenter {
    public:
        virtual ~Presenter() = default;
        // Runner's thread: the decoded image of source (an image that may cross threads).
        virtual QVariant decode(const QString& source) = 0;
        // GUI thread: the icon (a QIcon in the variant) of a decoded image or a pixmap.
        virtual QVariant iconFromDecoded(const QVariant& decoded) = 0;
        virtual QVariant iconFromPixmap(const QPixmap& pixmap) = 0;
        // GUI thread: shows the icon on a button or an item.
        virtual void show(QAbstractButton* button, const QVariant& icon) = 0;
        virtual void show(QListWidgetItem* item, const QVariant& icon) = 0;
        virtual void show(QTableWidgetItem* item, const QVariant& icon) = 0;
    };
    // Not owned; until one is set icons stay empty and nothing is shown.
    static Presenter* setPresenter(Presenter* presenter);
    static Presenter* presenter();

    explicit TaskIcon(TaskIcon* parent = nullptr);

    void setSource(const QString& source);
    // Ready at once with that pixmap's icon; widgets already waiting are not updated.
    void setPixmap(const QPixmap& pixmap);
    bool isReady() const;
    // The icon of this job, or while it is not ready that of the nearest ready parent.
    QVariant getIcon() const;

    // GUI thread: shows getIcon() now and, while not ready, again once the icon is loaded.
    void apply(QAbstractButton* button);
    void apply(QListWidgetItem* item);
    void apply(QTableWidgetItem* item);

    bool exec(int callCount, long long elapsedMs) override;
    // Shows the icon on every waiting widget and forgets them.
    void onDone();

private:
    void finish_(const QVariant& decoded);
    template <typename W> void apply_(QList<W*>& waiting, W* widget);

    TaskIcon* m_parent;
    std::atomic<bool> m_ready{false};
    QVariant m_icon;
    QString m_source;
    QList<QAbstractButton*> m_buttons;
    QList<QListWidgetItem*> m_listItems;
    QList<QTableWidgetItem*> m_tableItems;
};
