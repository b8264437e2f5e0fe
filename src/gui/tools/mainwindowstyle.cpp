#include "gui/tools/mainwindowstyle.h"

KvMainWindowStyle::KvMainWindowStyle(QStyle* base) : QProxyStyle(base) {}
