#pragma once
// The dispatcher's vocabulary: every command name that has a handler slot, and the 32-bit
// key by which the dispatcher finds a handler.

#include <QByteArray>

#include <cstdint>
#include <span>

// Every command name that the dispatcher gives a handler slot, grouped by family.
std::span<const char* const> KvDispatchedCommandNames();

// The key of a name's UTF-8 bytes: Adler-32's two sums, without its modulo reduction and
// with each byte read as signed, so a name whose sums pass 65520 differs from its Adler-32.
// Kept exactly so, since bound keys and stored usage counts were made with it.
uint32_t KvCommandKey(const QByteArray& utf8);
