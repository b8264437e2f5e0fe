/*
 * Keeps a running-time total in the user profile and decides from it whether to show a
 * questionnaire invitation. Both entry points load the profile, take a copy of a child object,
 * change it, put it back and save. The invitation's buttons reach a handler that records the
 * choice in the copy before it is put back.
 */
#include "app/profile/usabilityenquete.h"

#include "app/profile/userprofile.h"
#include "app/support/help.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/uitexts.h"
#include "foundation/values/versionvalue.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

void KvAddRunningMinutes(qint64 elapsedMs)
{
    // instance() reads the profile from disk again on each call, so changes not yet saved would be
    // lost by calling it again.
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    // This is a copy, so the new total reaches the profile only through the setChild() below.
    pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    // Whole minutes only: 119999 ms counts as 1, and the rest is dropped.
    const qint64 minutes = elapsedMs / 60000;
    const qint64 total = pjson::getChildInt(boot, "totalRunningTime", 0);
    // The count stops at the largest int instead of wrapping round.
    const qint64 sum = std::clamp<qint64>(total + minutes, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max());
    pjson::setChildInt(boot, "totalRunningTime", static_cast<int>(sum));
    pjson::setChild(root, "boot", boot);
    profile->save();
}

namespace {

// True only for the JSON value true.
bool trueChild(const pjson::pjson& object, const char* key)
{
    // The order matters: type and presence are checked before get<bool>(), which must not be
    // called on another type.
    return object.is<picojson::object>() && object.contains(key) && object.get(key).is<bool>() &&
           object.get(key).get<bool>();
}

// Writes into the caller's object by reference, so that object must outlive the handler.
class EnqueteHandler final : public KvMsgDlgHandler {
public:
    explicit EnqueteHandler(pjson::pjson& enquete) : m_enquete(enquete) {}
    bool onButtonClicked(int button) override
    {
        if (button == KvMsgDlgBtn_Custom1) {
            pjson::setChildBool(m_enquete, "answered", true);
            KvHelp::open("UrlUsabilityEnquetePage");
        } else if (button == KvMsgDlgBtn_Custom2) {
            pjson::setChildBool(m_enquete, "skipped", true);
        } else if (button == KvMsgDlgBtn_Custom3) {
            // Declining for good is stored as answered, the flag that stops further invitations.
            pjson::setChildBool(m_enquete, "answered", true);
        }
        return true;
    }

private:
    pjson::pjson& m_enquete;
};

} // namespace

void KvShowUsabilityEnquete()
{
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    pjson::pjson enquete = pjson::getOrAddChild(root, "usabilityEnquete");
    const pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    const int minutes = pjson::getChildInt(boot, "totalRunningTime", 0);
    KvVersionValue firstBoot;
    firstBoot.setValue(pjson::getChildString(boot, "firstBootEditorVersion", ""),
                       KvVersionValue::threeParts);
    KvVersionValue oldest;
    oldest.setValue("7.04.01", KvVersionValue::threeParts);

    const QDate today = QDate::currentDate();
    QDate last = QDate::fromString(
        QString::fromStdString(pjson::getChildString(enquete, "lastShowDate", "")), Qt::TextDate);
    // A missing or unreadable date falls back to a fixed one, so the day count below always has a
    // valid start.
    if (!last.isValid())
        last = QDate(2025, 5, 29);
    // The earlier date is already in last, so the test below does not compare today with itself.
    pjson::setChildString(enquete, "lastShowDate", today.toString(Qt::TextDate).toStdString());
    const bool skipped = trueChild(enquete, "skipped");
    const bool answered = trueChild(enquete, "answered");

    // Without an earlier skip, 60 minutes of running time are enough and 59 are not. After a skip
    // the minutes no longer count: a last date 7 days back is due, 6 is not.
    const bool due = firstBoot.integer(KvVersionValue::threeParts) >=
                         oldest.integer(KvVersionValue::threeParts) &&
                     !answered && today != last &&
                     (skipped ? last.daysTo(today) >= 7 : minutes >= 60);
    KvMessageBoxHook* box = KvGetMessageBoxHook();
    if (due && box) {
        std::vector<std::string> labels{KvGUIStringArgs("ButtonAnswer"),
                                        KvGUIStringArgs("ButtonLaterAgain")};
        unsigned buttons = KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2;
        // The third button is offered only after an earlier skip. Its label is appended last, in
        // step with the button flags.
        if (skipped) {
            labels.push_back(KvGUIStringArgs("ButtonDontShowAgain"));
            buttons |= KvMsgDlgBtn_Custom3;
        }
        // The handler changes enquete, which is put back after this block, so a choice is kept
        // only if it was made before Open() returns.
        EnqueteHandler handler(enquete);
        box->Open(KvMsgDlgType_Information, "", KvGetMessageDirect_("Info_UsabilityEnquete"),
                  buttons, static_cast<KvMsgDlgBtn>(-1), &labels, &handler, nullptr);
    }
    // Done even when no box was shown, so that the new date is stored.
    pjson::setChild(root, "usabilityEnquete", enquete);
    profile->save();
}
