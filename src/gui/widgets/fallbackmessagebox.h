#pragma once
// The plain toolkit box that shows messages while the application's message box does not
// exist (start-up, runs without the main window).

#include "model/message/messagedisplay.h"

#include <QMessageBox>

#include <string>

// Takes the lowest button out of the set and answers its standard button (no button for a
// bit without one); Close once the set is empty.
QMessageBox::StandardButton KvPopStandardButton(unsigned& buttons);

// Shows text with the kind's icon and the first three buttons of the set, modally, and
// answers the pressed button's result; Cancel when the box is closed without one.
KvQueryResult KvShowFallbackMessageBox(KvMsgDlgType type, const std::string& text,
                                       unsigned buttons);

// Makes the message display use this box while the application's box is missing.
void KvInstallFallbackMessageBox();
