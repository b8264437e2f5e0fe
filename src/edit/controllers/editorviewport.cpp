#include "edit/controllers/editorviewport.h"

#include <utility>

namespace {
KvEditorViewPort* sPort = nullptr;
} // namespace

KvEditorViewPort& KvGetEditorViewPort()
{
    static KvEditorViewPort noViews;
    return sPort ? *sPort : noViews;
}

KvEditorViewPort* KvSetEditorViewPort(KvEditorViewPort* port) { return std::exchange(sPort, port); }
