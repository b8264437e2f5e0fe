#pragma once
// What the dispatcher tests share: a main window whose focused dock a test chooses, a time
// line that counts how often its selection is read, handler slots swapped for one test, and
// captures of the Qt debug output and of the log. Everything is put back afterwards.

#include "gui/commands/commandhost.h"
#include "gui/commands/commandlog.h"
#include "app/commands/commandprocessor.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "app/usage/commandusage.h"
#include "foundation/log/log.h"
#include "model/options/option.h"

#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dispatchtest {

// The main window as the dispatcher sees it.
class FakeHost : public IKvCommandHost {
public:
    bool mainWindowExists() override { return mainWindow; }
    KvActiveDock activeDock() override { return dock; }
    bool isBackupBusy() override { return backupBusy; }
    bool isProjectTreeRebuilding() override { return treeRebuilding; }
    LayoutCore* currentCanvasCore() override { return canvas; }

    bool mainWindow = true;
    KvActiveDock dock;
    bool backupBusy = false;
    bool treeRebuilding = false;
    LayoutCore* canvas = nullptr;
};

// A time line whose chart holds the given cells; it counts the reads of its selection.
class CountingTimeLine : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>&) override {}
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        ++reads;
        s.activePart = active;
        if (!tree.empty()) {
            s.treePartStore.assign(tree.begin(), tree.end());
            s.treePartSelection = &s.treePartStore;
        }
        if (!chart.empty()) {
            s.chartPartStore = chart;
            s.chartPartSelection = &s.chartPartStore;
        }
        return true;
    }
    int reads = 0;
    KvPart* active = nullptr;
    std::vector<KvPart*> tree;
    std::set<KvFrameControlSelection::PartCell> chart;
};

class TimeLinePort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    CountingTimeLine timeLine;
};

// A handler for one name while the scope lasts.
class HandlerScope {
public:
    HandlerScope(const QString& name, KvCommandHandler handler)
        : m_name(name),
          m_previous(qtliblayer::KvCommandProcessor::setHandler(name, std::move(handler)))
    {
    }
    ~HandlerScope() { qtliblayer::KvCommandProcessor::setHandler(m_name, std::move(m_previous)); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QString m_name;
    KvCommandHandler m_previous;
};

// The lines of the log while it exists.
class LogCapture : public kvtest::LogLines {
public:
    bool has(unsigned level, const std::string& text) const
    {
        const std::string prefix = std::to_string(level) + ":";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Qt's debug output while it exists, without the echo of the log's own lines.
class QtDebugCapture {
public:
    QtDebugCapture() : m_previous(qInstallMessageHandler(&QtDebugCapture::collect)) {}
    ~QtDebugCapture() { qInstallMessageHandler(m_previous); }
    QtDebugCapture(const QtDebugCapture&) = delete;
    QtDebugCapture& operator=(const QtDebugCapture&) = delete;
    static QStringList& debugLines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg && !text.startsWith(QLatin1String("\x1b[")))
            debugLines().append(text);
    }
    QtMessageHandler m_previous;
};

// A fresh recent-command log and usage count, a main window without a focused dock, the
// counting time line, and the two options the dispatcher reads; all put back afterwards.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KvCommandLog::instance()->setLength(0);
        KvClearCommandUsage();
        QtDebugCapture::debugLines().clear();
        KvOption* options = KvOption::getInstance();
        m_logCommand = options->logCommand;
        m_manualWeight = options->layoutViewSettings.manualWeight;
    }
    void TearDown() override
    {
        KvOption* options = KvOption::getInstance();
        options->logCommand = m_logCommand;
        options->layoutViewSettings.manualWeight = m_manualWeight;
        KvCommandLog::instance()->setLength(0);
        KvClearCommandUsage();
    }

    void run(const QString& name, const QString& argument = {}, QWidget* target = nullptr)
    {
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(target, name, argument);
    }
    // The names the recent-command log holds, oldest first.
    std::vector<std::string> recentNames() const
    {
        std::vector<std::string> names;
        for (const KvCommandElement& e : KvCommandLog::instance()->entries())
            names.push_back(e.name);
        return names;
    }
    int usageCount(const std::string& name) const
    {
        const auto& counts = KvCommandUsageCounts();
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }

    FakeHost host;
    TimeLinePort port;
    kvtest::HookScopeOf<&KvSetCommandHost> hostScope{&KvSetCommandHost, &host};
    kvtest::HookScopeOf<&KvSetEditorViewPort> portScope{&KvSetEditorViewPort, &port};
    QtDebugCapture qtDebug;
    LogCapture log;

private:
    bool m_logCommand = false;
    bool m_manualWeight = false;
};

// A handler that records the names it ran under and ends as told.
struct Recorder {
    KvCommandHandler handler(KvCommandResult result = KvCommandResult::completed)
    {
        return [this, result](KvCommandContext& c) {
            ran.push_back(c.command.toStdString());
            return result;
        };
    }
    std::vector<std::string> ran;
};

} // namespace dispatchtest
