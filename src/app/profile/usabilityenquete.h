#pragma once
// The usability questionnaire: the profile's count of the editor's running time, and the
// invitation that count and the questionnaire's own record make due.

#include <QtGlobal>

// Adds the whole minutes of a run of elapsedMs to the profile's "totalRunningTime".
void KvAddRunningMinutes(qint64 elapsedMs);
// At the end of a close: invites the user to the usability questionnaire when due, and
// keeps the evaluation in the profile.
void KvShowUsabilityEnquete();
