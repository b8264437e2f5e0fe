#pragma once
// The main window built for real in a fresh layout folder, with English texts and an option
// file and profile of its own; shared by the main window's test files.

#include "gui/qtsupport/windowstate.h"
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "app/profile/userprofile.h"
#include "edit/undo/undobuffermanager.h"
#include "model/effect/effectelement.h"
#include "model/options/option.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace mainwindowtest {

inline bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

inline bool logged(const kvtest::LogLines& log, const std::string& line)
{
    return std::count(log.lines.begin(), log.lines.end(), line) > 0;
}

inline QString layoutFolder() { return QtlWindowStateFile::getInstance()->getLayoutFolderPath(); }

inline QString layoutPath(const char* name) { return layoutFolder() + "/" + name; }

inline QJsonObject layoutEntry(const char* name)
{
    QFile file(layoutPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("MainFormUnit").toObject();
}

// A window in a fresh layout folder, with English texts and an option file of its own.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KvLoadEditorTranslations(1)); }
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        QDir(layoutFolder()).removeRecursively();
        optionPath = KvOption::defaultFilePath();
        std::filesystem::create_directories(std::filesystem::path(optionPath).parent_path());
        std::filesystem::remove(optionPath);
        KvOption::createFromFile(optionPath, KvFileObject::s_defaultFileIoOption);
        std::filesystem::remove(KvUserProfile::filePath());
    }
    void TearDown() override
    {
        window.reset();
        // The window ends the undo buffer manager and the effect element factories; the
        // installed editor keeps them.
        KvUndoBufferManager::initManager();
        InitializeEffectFuncFactory();
    }
    void build() { window = std::make_unique<MainFormUnit>(nullptr); }
    // Shows the window and waits for its first paint.
    void showAndPaint()
    {
        window->showFirst();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstPaintPending(); }, 10000));
    }

    std::string optionPath;
    kvtest::LogLines log;
    std::unique_ptr<MainFormUnit> window;
};

} // namespace mainwindowtest

using namespace mainwindowtest;
