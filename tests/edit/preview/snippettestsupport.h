#pragma once
// What the snippet tests share: the fixture folders, a manager loaded from one folder, the
// log lines of a scope, and the time limit set for a scope.

#include "edit/preview/snippetmanager.h"
#include "model/options/option.h"

#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace snippettest {

inline QString fixtureDir(const char* name)
{
    return QString::fromStdString(kvtest::fixture(std::string("snippets/") + name));
}

// The manager's snippets of one folder, every file accepted but those named in refused.
struct LoadedFolder {
    explicit LoadedFolder(const QString& folder, const std::vector<QString>& refused = {})
    {
        KvSnippetManager* m = KvSnippetManager::getInstance();
        m->term();
        m->addDetectPath(folder, false);
        m->detect();
        m->prepare();
        m->reset();
        std::vector<KvSnippetManager::SnippetInfo> infos;
        m->getSnippetInfo(infos);
        for (const auto& info : infos)
            if (std::none_of(refused.begin(), refused.end(),
                             [&](const QString& name) { return info.getPath().endsWith(name); }))
                m->setAccept(info.getPath(), info.getSig(), true);
        m->load();
    }
    ~LoadedFolder() { KvSnippetManager::getInstance()->term(); }
    LoadedFolder(const LoadedFolder&) = delete;
    LoadedFolder& operator=(const LoadedFolder&) = delete;

    // The handle of the file with that name; the test fails without one.
    KvSnippetManager::Snippet snippet(const QString& fileName) const
    {
        std::vector<KvSnippetManager::Snippet> all;
        KvSnippetManager::getInstance()->getSnippet(all);
        for (const auto& s : all)
            if (s.getPath().endsWith(QLatin1Char('/') + fileName))
                return s;
        ADD_FAILURE() << "no snippet " << fileName.toStdString();
        return all.front();
    }
    bool run(const QString& fileName, const KvSnippet::Options& options = {}) const
    {
        return KvSnippetManager::getInstance()->execute(snippet(fileName).getId(), &options);
    }
};

// The lines that start with prefix, without the level.
inline std::vector<std::string> linesStarting(const kvtest::LogLines& log, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : log.lines) {
        const std::string text = line.substr(line.find(':') + 1);
        if (text.rfind(prefix, 0) == 0)
            found.push_back(text);
    }
    return found;
}

// One integer option for one scope.
class IntOptionScope {
public:
    IntOptionScope(const char* key, int value)
        : m_key(key), m_previous(std::exchange(KvOption::getInstance()->getValues<int>()[key], value))
    {
    }
    ~IntOptionScope() { KvOption::getInstance()->getValues<int>()[m_key] = m_previous; }
    IntOptionScope(const IntOptionScope&) = delete;
    IntOptionScope& operator=(const IntOptionScope&) = delete;

private:
    std::string m_key;
    int m_previous;
};

class TimeLimit : public IntOptionScope {
public:
    explicit TimeLimit(int ms) : IntOptionScope("snippetTimeLimitMs", ms) {}
};

class MemoryLimit : public IntOptionScope {
public:
    explicit MemoryLimit(int mb) : IntOptionScope("snippetMemoryLimitMB", mb) {}
};

} // namespace snippettest
