#pragma once
// Runs the effect editor for real: Open's modal run is driven from a zero timer once the
// window is on screen, and closed afterwards unless the body closed it.

#include "edit/controllers/controller.h"
#include "edit/undo/editundotest.h"
#include "foundation/qtsupport/translations.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/qtsupport/windowstate.h"
#include "model/effect/effectfile.h"
#include "model/message/message.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "support/testenv.h"
#include "views/effecteditor/effecteditordialog.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace eetest {

template <class T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline bool commandEnabled(const char* name) { return gCommandController.getCommand(name)->isEnable(); }

inline void runEditor(KvEffectFile* file, const std::function<void(EffectEditorDialog&)>& body)
{
    EffectEditorDialog editor;
    QTimer::singleShot(0, &editor, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QTest::qWait(30);
        body(editor);
        if (editor.isVisible())
            editor.close();
    });
    editor.Open(file);
    EXPECT_FALSE(editor.isVisible());
}

// A project with one effect file "fx.kvee", current; no window layout from an earlier test.
struct EffectProject {
    EffectProject()
    {
        KvInitMessage();
        EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvGUI::InitCursors();
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        dir = kvtest::makeTempDir("effecteditor");
        project = new KvProject(dir, "game");
        gController.SetCurrentProject(project, true);
        // The effects look their cells up in the model's current project.
        setCurrentKvProject(project);
        file = new KvEffectFile;
        file->filePath = dir + "/fx.kvee";
        EXPECT_TRUE(project->addResource(file));
        project->setCurrentEffect(file);
        file->setDirty_(false);
        QtlWindowStateFile::getInstance()->clearForTest();
        QFile::remove(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json");
        KvOption::getInstance()->effectEditorSettings = KvEffectEditorSettings();
        EffectEditorDialog::setRememberedGeometry(QRect(200, 200, 960, 560));
    }
    ~EffectProject()
    {
        QtlWindowStateFile::getInstance()->clearForTest();
        setCurrentKvProject(nullptr);
        gController.SetCurrentProject(nullptr, true);
    }
    EffectProject(const EffectProject&) = delete;
    EffectProject& operator=(const EffectProject&) = delete;

    edittest::EditScope edit;
    std::string dir;
    KvProject* project = nullptr;
    KvEffectFile* file = nullptr;
};

} // namespace eetest
