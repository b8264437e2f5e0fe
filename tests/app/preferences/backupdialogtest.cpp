/*
 * Lays the ground for dialog tests on backups: a copy of the shell fixture is opened as the
 * current project, with automatic backup set to a folder beside it, and closed again at the end.
 * Steps for modal windows are queued on a polling timer before the window opens. Opened addresses
 * are gathered in one object shared by the process, which a test clears before it waits for new
 * ones.
 */
#include "backupdialogtest.h"

#include "edit/controllers/controller.h"
#include "edit/preferences/backup.h"
#include "foundation/qtsupport/translations.h"
#include "gui/commands/command.h"
#include "model/project/project.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace backuptest {

void loadEnglish()
{
    // The static makes the load run once per process; later calls only check its result again.
    static const bool loaded = qtliblayer::KvLoadTextTranslations(1);
    EXPECT_TRUE(loaded);
}

void whenShownImpl(const std::function<bool(QWidget*)>& matches,
                   const std::function<void(QWidget*)>& step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Everything is captured by value, because this function returns long before the timer first
    // fires.
    QObject::connect(timer, &QTimer::timeout, [timer, matches, step] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || !matches(window))
            return;
        // Before the step, which may wait in windows of its own.
        timer->stop();
        timer->deleteLater();
        step(window);
    });
    timer->start();
}

Opener& Opener::instance()
{
    static Opener opener;
    return opener;
}

void Opener::clear() { m_opened = kvtest::OpenedAddresses(); }

std::vector<std::string> Opener::wait(size_t count)
{
    m_opened.waitFor(count, 5000);
    // A second call would come right after the first.
    QTest::qWait(200);
    return m_opened.all();
}

OpenProject::OpenProject()
{
    loadEnglish();
    const std::string base = kvtest::makeTempDir("project");
    folder = base + "/game";
    root = base + "/backups";
    std::filesystem::copy(kvtest::fixture("shell"), folder, std::filesystem::copy_options::recursive);
    path = folder + "/game.kvpj";
    KvBackupSettings settings;
    settings.folder = root;
    KvAutoBackup::instance()->init(settings);
    gCommandController.getCommand(QStringLiteral("OpenProject"))
        ->execute(nullptr, QString::fromStdString(path));
    project = gController.getProject();
    EXPECT_NE(project, nullptr);
}

OpenProject::~OpenProject()
{
    // NoQuery goes along as the argument, and the project is closed while the backup object still
    // exists.
    gCommandController.getCommand(QStringLiteral("CloseProject"))
        ->execute(nullptr, QStringLiteral("NoQuery"));
    KvAutoBackup::destroy();
}

} // namespace backuptest
