#pragma once
// The application of a benchmark of the views: offscreen unless a platform is named, every
// layer up to the views installed once.

#include "edit/editinstall.h"
#include "gui/guiinstall.h"
#include "model/modelinstall.h"
#include "playback/playbackinstall.h"
#include "views/viewinstall.h"

#include <QApplication>

#include <QGuiApplication>

// A GUI application alone, for text and images without widgets, offscreen unless a platform
// is named; made once. name lives as long as the program.
inline QGuiApplication& KvBenchGuiApplication(char* name)
{
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// name lives as long as the program (the application keeps it as its argument).
inline QApplication& KvBenchViewsApplication(char* name)
{
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool installed = [] {
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        KvInstallGuiHooks();
        KvInstallViewHooks();
        return true;
    }();
    (void)installed;
    return app;
}
