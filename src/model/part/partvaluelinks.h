#pragma once
// The part element reaches the part values of shape, text and nine-slice parts through its
// links (partlinks.h). They are filled once this library's part values are linked in; the
// call is there for whoever replaced them and wants them back.

void KvInstallPartValueLinks();
