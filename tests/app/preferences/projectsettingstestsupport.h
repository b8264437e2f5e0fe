#pragma once
// Shared by the project settings tests: the English texts and localised names, the option
// store, a project made current for one test, and a modal dialog driven from inside its loop.

#include "app/support/editortranslations.h"
#include "foundation/platform/appfolders.h"
#include "edit/controllers/controller.h"
#include "gui/qtsupport/windowstate.h"
#include "model/message/localizedstrings.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/settings/playercapabilities.h"

#include "support/testenv.h"
#include "urlsink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace projsettingstest {

inline bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Once per program: texts, names, options, and Qt's own dialogs (a platform one could not be
// driven).
inline void setUpProgram()
{
    static const bool done = [] {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        EXPECT_TRUE(KvLoadEditorTranslations(1));
        KvInitLocalizedStrings();
        if (!gOption) {
            const std::string path = KvOption::defaultFilePath();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            KvOption::createFromFile(path, KvFileObject::s_defaultFileIoOption);
        }
        return true;
    }();
    (void)done;
}

// An empty project in a fresh folder, current while it exists.
struct CurrentProject {
    CurrentProject() : dir(kvtest::makeTempDir("projsettings")), project(new KvProject(dir, "game"))
    {
        gController.SetCurrentProject(project, true);
    }
    ~CurrentProject()
    {
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }
    CurrentProject(const CurrentProject&) = delete;
    CurrentProject& operator=(const CurrentProject&) = delete;

    std::string dir;
    KvProject* project;
};

// Player capability files in the user's plugins folder, loaded while it exists.
struct Players {
    explicit Players(const std::string& records)
    {
        std::filesystem::create_directories(folder());
        std::ofstream(file(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>" << records << "</list>\n";
        EXPECT_TRUE(KvPlayerCapabilities::loadFromFile());
    }
    ~Players()
    {
        std::filesystem::remove(file());
        KvPlayerCapabilities::loadFromFile();
    }
    static std::string folder() { return KvGetUserBaseDirectory(false) + "/plugins/player_settings"; }
    static std::string file() { return folder() + "/test.kv-playersettings"; }
};

// One available player with both sort modes; with easing_v1 or without.
inline std::string player(const std::string& id, bool easing)
{
    return "<player><available>1</available><id>" + id + "</id><caption>" + id +
           "</caption><editorVersion>14</editorVersion><partsSortModes><value>prio</value>"
           "<value>z</value></partsSortModes><attributes><value>POSX</value><value>POSY</value>"
           "<value>ROTZ</value><value>HIDE</value></attributes><features><value>mesh</value>" +
           std::string(easing ? "<value>easing_v1</value>" : "") + "</features></player>";
}

// Runs act inside the window's modal loop as soon as it runs; a window still open after act
// is rejected.
template <class Dialog, class Run>
auto insideLoop(Dialog& dialog, std::function<void(Dialog&)> act, Run run)
{
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        if (act)
            act(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    return run();
}

// The modal window on top when it is a T, waited for.
template <class T>
T* waitForModal(int timeoutMs = 5000)
{
    T* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = qobject_cast<T*>(QApplication::activeModalWidget())) != nullptr; },
                    timeoutMs);
    return found;
}

} // namespace projsettingstest
