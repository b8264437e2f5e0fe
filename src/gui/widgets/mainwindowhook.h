#pragma once
// The main window as the widgets below the shell see it: the shell registers its window
// while it exists. Null during start-up and in runs without a window.

class QWidget;

QWidget* KvGetMainWindowWidget();
void KvSetMainWindowWidget(QWidget* window);
