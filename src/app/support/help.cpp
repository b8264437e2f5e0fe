/*
 * Thin forwarding to Qt and the platform layer, with no state kept between calls.
 */
#include "app/support/help.h"

#include "gui/commands/uitexts.h"
#include "foundation/platform/os.h"

#include <QApplication>
#include <QDebug>

bool KvHelp::open(std::string key) { return KvOpenAddress(KvGetURLString(key)); }

bool KvDialogState::IsAnyDialogShowModal() { return QApplication::activeModalWidget() != nullptr; }

// Qt counts every popup window here, so an open combo box list also gives true.
bool KvDialogState::IsShowsPopupMenu() { return QApplication::activePopupWidget() != nullptr; }

bool KvDialogState::IsMouseDragging()
{
    qDebug() << "KvDialogState::IsMouseDragging is not implemented";
    return false;
}

std::string getEncodedMUID() { return KvGetMachineUniqueID(); }
