#pragma once
// What the backup dialog tests share: the English texts, a step run on a modal window once
// it shows, the program's stand-in opener and the fixture project opened as the current one with
// the automatic backup writing under a folder of its own.

#include "support/standinopener.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class KvProject;

namespace backuptest {

// The English translations, installed once for the program.
void loadEnglish();

// Runs step once on the first visible modal window of class T, from the event loop.
void whenShownImpl(const std::function<bool(QWidget*)>& matches,
                   const std::function<void(QWidget*)>& step);
template <class T> void whenShown(std::function<void(T&)> step)
{
    whenShownImpl([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                  [step](QWidget* w) { step(*qobject_cast<T*>(w)); });
}

template <class W> W* child(QWidget& parent, const char* name)
{
    W* widget = parent.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The program's stand-in opener, as these tests read it.
class Opener {
public:
    static Opener& instance();
    void clear();
    // The addresses noted, once count of them came or a while passed.
    std::vector<std::string> wait(size_t count);
    // The stand-in program itself.
    std::string program() const { return kvtest::standInOpenerProgram(); }

private:
    kvtest::OpenedAddresses m_opened;
};

// A copy of the fixture project in a fresh folder, opened and current, and the automatic
// backup's root in a fresh folder too; both gone again at the end.
class OpenProject {
public:
    OpenProject();
    ~OpenProject();
    OpenProject(const OpenProject&) = delete;
    OpenProject& operator=(const OpenProject&) = delete;

    std::string folder; // the project's folder
    std::string path;   // its "kvpj"
    std::string root;   // the backup root
    KvProject* project = nullptr;
};

} // namespace backuptest
