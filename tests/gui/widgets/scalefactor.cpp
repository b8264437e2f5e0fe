// Sizes and read-backs are compared in pixels: one logical pixel is one device pixel. Set
// before main, since the application reads it when it starts.
#include <cstdlib>

namespace {
const int g_pinned = ::setenv("QT_SCALE_FACTOR", "1", 1);
} // namespace
