#include "model/project/currentproject.h"

namespace {
KvProjectAccess* sCurrent = nullptr;
}

KvProjectAccess* KvGetCurrentProjectAccess() { return sCurrent; }

void KvSetCurrentProjectAccess(KvProjectAccess* project) { sCurrent = project; }
