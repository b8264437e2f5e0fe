#pragma once
// The project's own choosers (a new file's place, an imported image's copy) are the editor's
// file chooser while the main window lives; without it they stay unanswered, as nobody could
// answer.

#include <functional>
#include <string>

struct KvFileSetDialogOption;

// Installs the choosers for its lifetime and gives the previous ones back at its end.
class KvProjectChoosers {
public:
    KvProjectChoosers();
    ~KvProjectChoosers();
    KvProjectChoosers(const KvProjectChoosers&) = delete;
    KvProjectChoosers& operator=(const KvProjectChoosers&) = delete;

private:
    std::function<bool(KvFileSetDialogOption&)> m_previousFileDialog;
    std::function<std::string(const std::string&)> m_previousImageDestSelector;
};
