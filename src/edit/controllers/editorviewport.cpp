#include "edit/controllers/editorviewport.h"

#include <utility>

namespace kv_viewport_detail {
KvEditorViewPort* registered = nullptr;
// Made before any code runs, so that the port is there for static initialisers too.
constinit KvEditorViewPort noViews;
} // namespace kv_viewport_detail

KvEditorViewPort* KvSetEditorViewPort(KvEditorViewPort* port)
{
    return std::exchange(kv_viewport_detail::registered, port);
}
