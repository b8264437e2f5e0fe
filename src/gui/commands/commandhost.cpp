/*
 * Holds one registered host pointer and answers with a built-in host while it is null.
 */
#include "gui/commands/commandhost.h"

#include <utility>

namespace {

IKvCommandHost g_builtIn;
IKvCommandHost* g_host = nullptr;

} // namespace

IKvCommandHost& KvGetCommandHost() { return g_host ? *g_host : g_builtIn; }

IKvCommandHost* KvSetCommandHost(IKvCommandHost* host) { return std::exchange(g_host, host); }
