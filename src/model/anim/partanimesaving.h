#pragma once
// While it names a pack on this thread, that pack's animations are written without their
// part animations (an empty "partAnimes" element): the pack's frame, whose keys the version
// export copies itself. Any other pack, or thread, writes its animations whole.

class KvAnimePack;

inline thread_local const KvAnimePack* gKvPackWrittenWithoutPartAnimes = nullptr;
