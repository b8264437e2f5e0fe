#pragma once
// What the backup dialog tests share: the English texts, a step run on a modal window once
// it shows, a recording "xdg-open" and the fixture project opened as the current one with
// the automatic backup writing under a folder of its own.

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

// A stand-in "xdg-open" first on PATH for the rest of the program that notes every address
// it is given, one a line.
class Opener {
public:
    static Opener& instance();
    void clear();
    // The addresses noted, once count of them came or a while passed.
    std::vector<std::string> wait(size_t count);
    // The stand-in program itself.
    std::string program() const { return m_program; }

private:
    Opener();
    std::string m_noted;
    std::string m_program;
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
