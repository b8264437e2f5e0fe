/*
 * Helpers for dialogs and files: fixing a dialog's size, exchanging two buttons, centring a window
 * on the primary screen and hashing a file.
 */
#include "utility.h"

#include <QBoxLayout>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace Utility {
namespace {
// The box layout, anywhere below layout, that holds widget.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0)
        return box;
    // Items that hold a widget or a spacer have no layout, and the null they pass down ends that
    // branch at once.
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}
} // namespace

void MakeFixedDialog(QWidget* dialog, bool)
{
    // This replaces the whole set of flags, and Qt hides a visible window when they change, so
    // call it before showing the dialog.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                           Qt::WindowCloseButtonHint);
    dialog->adjustSize();
    dialog->setFixedSize(dialog->size());
}

void SwapButtons(bool swap, QPushButton* first, QPushButton* second)
{
    if (!swap || !first || !second || !first->parentWidget())
        return;
    // Buttons sit in a box layout: exchange their places in it.
    QBoxLayout* box = boxHolding(first->parentWidget()->layout(), first);
    if (box && box->indexOf(second) >= 0) {
        // Both positions are taken before anything is removed. With first at 0, a spacer at 1 and
        // second at 2, removal leaves the spacer alone; second goes in at 0, then first at 2.
        // Inserting the lower index first keeps the higher one valid.
        const int a = box->indexOf(first), b = box->indexOf(second);
        box->removeWidget(first);
        box->removeWidget(second);
        box->insertWidget(std::min(a, b), a < b ? second : first);
        box->insertWidget(std::max(a, b), a < b ? first : second);
        return;
    }
    // Buttons that do not share a box layout trade their rectangles instead.
    const QRect ga = first->geometry();
    first->setGeometry(second->geometry());
    second->setGeometry(ga);
}

void FitOnPrimaryScreen(QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int fw = window->frameGeometry().width(), fh = window->frameGeometry().height();
    const int sw = screen.width(), sh = screen.height();
    // One pixel of excess is tolerated: on a 1920 wide screen a 1921 wide frame keeps its width, a
    // 2000 wide one becomes 1920 at x 0, and an 800 wide one is placed at x 560.
    window->resize(sw - fw < -1 ? sw : fw, sh - fh < -1 ? sh : fh);
    window->move(sw - fw < -1 ? 0 : (sw - fw) / 2, sh - fh < -1 ? 0 : (sh - fh) / 2);
}

QString CalculateFileMD5(const QString& path)
{
    QFile file(path);
    // Failure gives an empty string, which differs from the hash of an empty file, since that
    // still has 32 digits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace Utility
