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
    static const bool loaded = qtliblayer::KvLoadTextTranslations(1);
    EXPECT_TRUE(loaded);
}

void whenShownImpl(const std::function<bool(QWidget*)>& matches,
                   const std::function<void(QWidget*)>& step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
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

Opener::Opener()
{
    const char* path = std::getenv("PATH");
    const std::string bin = kvtest::makeTempDir("bin");
    m_noted = bin + "/opened.txt";
    m_program = bin + "/xdg-open";
    kvtest::writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_noted + "\"\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
}

void Opener::clear() { std::filesystem::remove(m_noted); }

std::vector<std::string> Opener::wait(size_t count)
{
    std::vector<std::string> lines;
    const auto read = [&] {
        lines.clear();
        if (!std::filesystem::exists(m_noted))
            return false;
        std::istringstream text(kvtest::readFile(m_noted));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines.size() >= count;
    };
    (void)QTest::qWaitFor(read, 5000);
    // A second call would come right after the first.
    QTest::qWait(200);
    read();
    return lines;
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
    gCommandController.getCommand(QStringLiteral("CloseProject"))
        ->execute(nullptr, QStringLiteral("NoQuery"));
    KvAutoBackup::destroy();
}

} // namespace backuptest
