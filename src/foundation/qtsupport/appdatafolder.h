#pragma once
// The application's name and the two per-user folders named after it: the data folder (log,
// options, profile, key bindings, layouts, backups, usage spool) and the documents folder.

#include <QString>

namespace qtliblayer {

// Set once at start-up, before any folder is asked for; an empty name brings the Qt
// application name back.
void changeAppName(const QString& name);
QString appName();

// The platform's writable generic data location, "/" and appName(), joined as they are.
QString getApplicationDataFolder();
// Creates the data folder as one level when it is missing; failure is not reported.
void createApplicationDataFolder();
// A relative path resolved against the data folder; an absolute path unchanged.
QString getApplicationDataFolderAppendPath(const QString& relative);

// The writable documents location, "/" and appName().
QString getApplicationDocumentFolder();
void createApplicationDocumentFolder();

} // namespace qtliblayer
