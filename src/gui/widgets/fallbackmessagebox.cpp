/*
 * Turns a message kind and a set of button bits into a modal QMessageBox, and the pressed button
 * back into a query result. KvPopStandardButton is called three times on a shrinking copy of the
 * set; the bit each call removes is kept beside its Qt button, so the pressed button can be traced
 * back to it.
 */
#include "gui/widgets/fallbackmessagebox.h"

#include <QAbstractButton>
#include <QMap>

namespace {

QMessageBox::Icon iconOf(KvMsgDlgType type)
{
    switch (type) {
    case KvMsgDlgType_Question: return QMessageBox::Question;
    case KvMsgDlgType_Error: return QMessageBox::Critical;
    case KvMsgDlgType_Warning: return QMessageBox::Warning;
    case KvMsgDlgType_Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

QMessageBox::StandardButton KvPopStandardButton(unsigned& buttons)
{
    // Filled on the first call; the loop at its end gives the bits from Close up to Custom4 the
    // Close button.
    static QMap<unsigned, QMessageBox::StandardButton> table;
    if (table.isEmpty()) {
        table.insert(KvMsgDlgBtn_Yes, QMessageBox::Yes);
        table.insert(KvMsgDlgBtn_No, QMessageBox::No);
        table.insert(KvMsgDlgBtn_Ok, QMessageBox::Ok);
        table.insert(KvMsgDlgBtn_Cancel, QMessageBox::Cancel);
        table.insert(KvMsgDlgBtn_Abort, QMessageBox::Abort);
        table.insert(KvMsgDlgBtn_Retry, QMessageBox::Retry);
        table.insert(KvMsgDlgBtn_Ignore, QMessageBox::Ignore);
        table.insert(KvMsgDlgBtn_All, QMessageBox::SaveAll);
        table.insert(KvMsgDlgBtn_YesToAll, QMessageBox::YesToAll);
        table.insert(KvMsgDlgBtn_NoToAll, QMessageBox::NoToAll);
        table.insert(KvMsgDlgBtn_Help, QMessageBox::Help);
        for (unsigned bit = KvMsgDlgBtn_Close; bit <= KvMsgDlgBtn_Custom4; bit <<= 1)
            table.insert(bit, QMessageBox::Close);
    }
    // Scans from the lowest bit; the shift past the top bit gives 0 and ends the loop.
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (buttons & bit) {
            buttons &= ~bit;
            return table.value(bit, QMessageBox::NoButton);
        }
    }
    return QMessageBox::Close;
}

KvQueryResult KvShowFallbackMessageBox(KvMsgDlgType type, const std::string& text,
                                       unsigned buttons)
{
    struct Taken {
        QMessageBox::StandardButton button;
        unsigned bit;
    };
    Taken taken[3];
    unsigned rest = buttons;
    QMessageBox::StandardButtons shown;
    for (Taken& t : taken) {
        // The difference between the set before and after is the bit just taken, or 0 once the set
        // is empty. With Yes and No the places are Yes, No and a Close with bit 0; pressing that
        // Close matches no bit and answers Cancel.
        const unsigned before = rest;
        t.button = KvPopStandardButton(rest);
        t.bit = before & ~rest;
        shown |= t.button;
    }
    QMessageBox box(iconOf(type), QString(), QString::fromStdString(text), shown);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return KvQueryResult_Cancel;
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    // The pressed button answers for the bit it was taken for; a Close that only fills up
    // the three places stands for closing the box.
    for (const Taken& t : taken)
        if (t.button == pressed && t.bit)
            return KvQueryResultOfButton(KvMsgDlgBtn(t.bit));
    return KvQueryResult_Cancel;
}

void KvInstallFallbackMessageBox() { KvSetFallbackMessageBox(&KvShowFallbackMessageBox); }
