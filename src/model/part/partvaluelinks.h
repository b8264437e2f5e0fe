#pragma once
// The part element reaches the part values of shape, text and nine-slice parts through its
// links (partlinks.h). KvInstallModelLinks fills them; the call is there too for whoever
// replaced them and wants them back.

void KvInstallPartValueLinks();
