#pragma once
// Message boxes of the updater and the folder it is installed in.
#include <QMessageBox>
#include <QString>

// A modal box with one OK button; returns when it is closed.
void DnShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QWidget* parent);

// The folder holding the updater, its settings files and the installed version's
// "Info.plist": the program's own folder unless set otherwise.
QString DnBaseFolder();
void DnSetBaseFolder(const QString& folder);
