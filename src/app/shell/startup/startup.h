#pragma once
// The editor program from the first line of main to its exit code: the application object,
// the log, the boot record, the command line, the boot lock, the crash path, styles, user
// folders, options, translations and the widget-free services, then a run without a window
// (the task list, and the end) or with the window and the event loop.

#include "app/support/editortranslations.h"

#include <QtGlobal>

#include <functional>
#include <string>

class QApplication;
class QMessageLogContext;
class QString;
class QWidget;

int KvEditorMain(int argc, char** argv);

// The fatal signals end in the fatal-error display (after the boot lock is let go).
void KvInstallCrashCallback();
// Runs an event loop (the application's); an exception that escapes it shows the
// fatal-error display. The loop's result, 0 after an exception.
int KvRunEventLoop(const std::function<int()>& loop);

// INF and WRN lines to standard output, ERR lines to standard error; debug and warning
// messages of the toolkit are dropped.
void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// The program's two dark style sheets on the application; false, with a line on standard
// output, when the program holds neither.
bool KvApplyStyleSheets(QApplication& app);

// Whether to run while an editor of another version runs; without a window nobody can
// answer, and the answer is No.
bool KvAskRunBesideOtherVersion(QWidget* parent, bool withWindow);

// Records this start in the user profile's "boot" object.
void KvRecordBoot(bool firstBoot);
