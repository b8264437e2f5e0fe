/*
 * Turns an image source into an icon in two steps: decode() wraps a QImage on whatever thread
 * calls it, then iconFromDecoded() makes the pixmap on the GUI thread for a show() overload to
 * set. The set of gone buttons has no lock, so it relies on GUI thread use.
 */
#include "gui/qtsupport/iconpresenter.h"

#include "foundation/qtsupport/resourceloader.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QListWidgetItem>
#include <QPixmap>
#include <QSet>
#include <QTableWidgetItem>
#include <QThread>

namespace {
// Atomic because other threads raise these counts.
std::atomic<int> g_offGui{0};
std::atomic<int> g_background{0};
// Addresses of watched buttons that have gone; only compared, never followed.
QSet<const void*> g_gone;

bool onGuiThread()
{
    // Without an application object the answer is false.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

KvTaskIconPresenter* KvTaskIconPresenter::instance()
{
    static KvTaskIconPresenter presenter;
    return &presenter;
}

void KvTaskIconPresenter::checkGuiThread_()
{
    if (!onGuiThread()) {
        ++g_offGui;
        // Where asserts are compiled out, the count remains and the caller carries on.
        Q_ASSERT_X(false, "KvTaskIconPresenter", "pixmap or widget work off the GUI thread");
    }
}

int KvTaskIconPresenter::offGuiThreadCalls() { return g_offGui; }
int KvTaskIconPresenter::backgroundDecodes() { return g_background; }

QVariant KvTaskIconPresenter::decode(const QString& source)
{
    if (!onGuiThread())
        ++g_background;
    // A QImage may cross threads; a QPixmap may not.
    return QVariant::fromValue(KvReadImage(source));
}

QVariant KvTaskIconPresenter::iconFromDecoded(const QVariant& decoded)
{
    checkGuiThread_();
    const QImage image = decoded.value<QImage>();
    // A failed decode ends as an empty icon.
    if (image.isNull())
        return QVariant::fromValue(QIcon());
    return QVariant::fromValue(QIcon(QPixmap::fromImage(image)));
}

QVariant KvTaskIconPresenter::iconFromPixmap(const QPixmap& pixmap)
{
    checkGuiThread_();
    return QVariant::fromValue(QIcon(pixmap));
}

void KvTaskIconPresenter::watch(QAbstractButton* button)
{
    checkGuiThread_();
    if (!button || button->property("kvIconWatched").toBool())
        return;
    // A new button can get the address of a deleted one; left in the set, it would never be given
    // its icon.
    g_gone.remove(button);
    button->setProperty("kvIconWatched", true);
    // Captures only the address, as the button is already being destroyed when this runs.
    QObject::connect(button, &QObject::destroyed, [address = static_cast<const void*>(button)] {
        g_gone.insert(address);
    });
}

void KvTaskIconPresenter::show(QAbstractButton* button, const QVariant& icon)
{
    checkGuiThread_();
    if (button && !g_gone.contains(button))
        button->setIcon(icon.value<QIcon>());
}

// Items are not QObjects and cannot be watched, so the caller must keep them alive.
void KvTaskIconPresenter::show(QListWidgetItem* item, const QVariant& icon)
{
    checkGuiThread_();
    if (item)
        item->setIcon(icon.value<QIcon>());
}

void KvTaskIconPresenter::show(QTableWidgetItem* item, const QVariant& icon)
{
    checkGuiThread_();
    if (item)
        item->setIcon(icon.value<QIcon>());
}

void KvInstallTaskIconPresenter() { TaskIcon::setPresenter(KvTaskIconPresenter::instance()); }
