#pragma once
// How the editor's task icons decode and show: the image is decoded as a QImage on the
// runner's thread, and pixmaps and icons are made, and shown on widgets, on the GUI thread
// only. Every GUI-side call checks its thread.

#include "foundation/tasks/taskicon.h"

#include <atomic>

class KvTaskIconPresenter : public TaskIcon::Presenter {
public:
    static KvTaskIconPresenter* instance();

    QVariant decode(const QString& source) override;
    QVariant iconFromDecoded(const QVariant& decoded) override;
    QVariant iconFromPixmap(const QPixmap& pixmap) override;
    void show(QAbstractButton* button, const QVariant& icon) override;
    void show(QListWidgetItem* item, const QVariant& icon) override;
    void show(QTableWidgetItem* item, const QVariant& icon) override;

    // A button that may go while it waits for its icon: once it is gone, a late icon is
    // not shown on it. GUI thread.
    static void watch(QAbstractButton* button);

    // Pixmap or widget work seen off the GUI thread; it must stay 0.
    static int offGuiThreadCalls();
    // Decodes run so far on a thread other than the GUI thread.
    static int backgroundDecodes();

private:
    static void checkGuiThread_();
};

void KvInstallTaskIconPresenter();
