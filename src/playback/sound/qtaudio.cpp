#include "playback/sound/qtaudio.h"

#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "playback/sound/audiostream.h"

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder of whatever this code was linked into: the editor's library, or a test program.
std::string ownFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&KvQtAudio), &info) == 0 || !info.dli_fname)
        return {};
    return folderOf(info.dli_fname);
}
} // namespace

IKvQtAudio* KvOpenQtAudio(const std::vector<std::string>& folders)
{
    std::string tried;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        if (folder.empty() || std::find(seen.begin(), seen.end(), folder) != seen.end())
            continue;
        seen.push_back(folder);
        // A full path: the module is ours, never one found on the library search path.
        const std::string path = folder + "/" + kKvQtAudioFile;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            tried += "\n  " + path + ": not found";
            continue;
        }
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            tried += "\n  " + path + ": " + (why ? why : "cannot be opened");
            continue;
        }
        using Entry = IKvQtAudio* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(module, kKvQtAudioEntry));
        IKvQtAudio* audio = entry ? entry() : nullptr;
        if (audio)
            return audio; // stays open as long as the program runs
        tried += "\n  " + path + ": not a sound module";
        ::dlclose(module);
    }
    KvLog(ERR, "The sound module cannot be opened; sound stays off. Tried:" + tried);
    return nullptr;
}

IKvQtAudio* KvQtAudio()
{
    static IKvQtAudio* const audio = [] {
        // Told by the log alone, as a missing sound device is, not by the box of whatever
        // operation first wanted sound.
        KvLogUncapturedScope uncaptured;
        KvAudioSelectMediaBackend();
        return KvOpenQtAudio({ownFolder()});
    }();
    return audio;
}
