/*
 * Passes base to QProxyStyle, which takes ownership of it.
 */
#include "editor/tools/mainwindowstyle.h"

KvMainWindowStyle::KvMainWindowStyle(QStyle* base) : QProxyStyle(base) {}
