#include "gui/shell/inputbox.h"

#include "gui/commands/gui.h"
#include "gui/tools/inputboxunit.h"
#include "gui/widgets/popupplacement.h"

#include <QInputDialog>
#include <QtGlobal>

#include <charconv>
#include <climits>

namespace {

// At the cursor, inside the available screen area, modally; whether OK ended it.
bool runAtCursor(InputBoxUnit& box)
{
    box.adjustSize();
    KvPopupPlacement::placeInside(&box, KvGUI::GetCursorPosition(), KvPopupPlacement::screenRegion());
    return box.exec() == QDialog::Accepted;
}

int decimalOrZero(const QString& text)
{
    const QByteArray digits = text.toLatin1();
    int value = 0;
    const char* end = digits.constData() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.constData(), end, value, 10);
    return ec == std::errc() && ptr == end ? value : 0;
}

QWidget* widgetOf(QObject* parent) { return qobject_cast<QWidget*>(parent); }

} // namespace

bool KvDialogInputBox::KvInputBox(const std::string& caption, const std::string& prompt,
                                  const std::string& text, std::string& result,
                                  const std::string* mask, unsigned maxLength)
{
    InputBoxUnit box(nullptr);
    box.SetExecutionData(caption, prompt, text, mask, maxLength);
    if (!runAtCursor(box))
        return false;
    result = box.GetResultStr().toStdString();
    return true;
}

bool KvDialogInputBox::KvNumberInputBox_Impl(const std::string& caption,
                                             const std::string& prompt, int value, int& result,
                                             const int* min, const int* max)
{
    InputBoxUnit box(nullptr);
    box.SetExecutionData(caption, prompt, value, min, max);
    if (!runAtCursor(box))
        return false;
    result = decimalOrZero(box.GetResultStr());
    return true;
}

bool KvDialogInputBox::KvNumberInputBox(const std::string& caption, const std::string& prompt,
                                        int value, int& result)
{
    return KvNumberInputBox_Impl(caption, prompt, value, result, nullptr, nullptr);
}

bool KvDialogInputBox::KvNumberInputBoxEx(const std::string& caption, const std::string& prompt,
                                          int value, int& result, int min, int max)
{
    return KvNumberInputBox_Impl(caption, prompt, value, result, &min, &max);
}

void KvDialogInputBox::Test_KvInputBox()
{
    std::string result;
    const std::string mask;
    const bool ok = KvInputBox("ChangeName", "newName", "test_filename", result, &mask, 10);
    qDebug("KvInputBoxReturnBool : %s %s", ok ? "true" : "false", result.c_str());
}

void KvDialogInputBox::Test_KvNumberInputBox_Impl()
{
    int result = 0;
    const int min = 0;
    const int max = 200000000;
    const bool ok = KvNumberInputBox_Impl("ChangeName", "newName", 1997910, result, &min, &max);
    qDebug("KvNumberInputBox_Impl : %s %d", ok ? "true" : "false", result);
}

bool KvInputBox(QObject* parent, const std::string& caption, const std::string& prompt,
                const std::string& text, std::string& result, const std::string*, unsigned)
{
    bool ok = false;
    result = QInputDialog::getText(widgetOf(parent), QString::fromStdString(caption),
                                   QString::fromStdString(prompt), QLineEdit::Normal,
                                   QString::fromStdString(text), &ok, Qt::Tool)
                 .toStdString();
    return ok;
}

bool KvInputPopBox(QObject* parent, const std::string& caption, const std::string& prompt,
                   const std::string& text, std::string& result, const std::string* mask,
                   unsigned maxLength, void*)
{
    return KvInputBox(parent, caption, prompt, text, result, mask, maxLength);
}

bool KvNumberInputBoxEx(QObject* parent, const std::string& caption, const std::string& prompt,
                        int value, int& result, int min, int max)
{
    bool ok = false;
    result = QInputDialog::getInt(widgetOf(parent), QString::fromStdString(caption),
                                  QString::fromStdString(prompt), value, min, max, 1, &ok,
                                  Qt::Tool);
    return ok;
}

bool KvNumberInputBox(QObject* parent, const std::string& caption, const std::string& prompt,
                      int value, int& result)
{
    return KvNumberInputBoxEx(parent, caption, prompt, value, result, -INT_MAX, INT_MAX);
}
