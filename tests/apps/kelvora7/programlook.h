#pragma once
// Whether the started editor wears the program's own style sheets: a test program built
// without the program's resources starts plain and shows what no user sees.

#include <QApplication>

#include <cstdio>

namespace kvprogram {

// False, said on stderr, when the editor runs without the program's style sheets.
inline bool styledAsTheProgram()
{
    if (!qApp->styleSheet().isEmpty())
        return true;
    std::fprintf(stderr, "The editor started without the program's style sheets: "
                         "build the test program with kv_add_program_resources\n");
    return false;
}

} // namespace kvprogram
