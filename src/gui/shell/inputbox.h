#pragma once
// One line of text or one whole number from the user: the editor's input box, modal, with
// its top-left corner at the mouse cursor and kept inside the screen.

#include <string>

class QObject;

class KvDialogInputBox {
public:
    // True when OK was pressed; then result holds the text. Cancel leaves result alone.
    bool KvInputBox(const std::string& caption, const std::string& prompt,
                    const std::string& text, std::string& result, const std::string* mask,
                    unsigned maxLength);
    // True when OK was pressed; then result holds the number (0 for a text that is none).
    bool KvNumberInputBox_Impl(const std::string& caption, const std::string& prompt, int value,
                               int& result, const int* min, const int* max);
    bool KvNumberInputBox(const std::string& caption, const std::string& prompt, int value,
                          int& result);
    bool KvNumberInputBoxEx(const std::string& caption, const std::string& prompt, int value,
                            int& result, int min, int max);

    // Developer entry points: each opens a box with fixed data and writes the outcome to the
    // debug output.
    void Test_KvInputBox();
    void Test_KvNumberInputBox_Impl();
};

// The same through the toolkit's standard input dialogs; result always receives the
// dialog's answer. Nothing in the editor calls them.
bool KvInputBox(QObject* parent, const std::string& caption, const std::string& prompt,
                const std::string& text, std::string& result, const std::string* mask,
                unsigned maxLength);
bool KvInputPopBox(QObject* parent, const std::string& caption, const std::string& prompt,
                   const std::string& text, std::string& result, const std::string* mask,
                   unsigned maxLength, void*);
bool KvNumberInputBox(QObject* parent, const std::string& caption, const std::string& prompt,
                      int value, int& result);
bool KvNumberInputBoxEx(QObject* parent, const std::string& caption, const std::string& prompt,
                        int value, int& result, int min, int max);
