#pragma once
// Small questions and actions for the operating system: its name and version, screens, the
// mouse cursor, modifier keys, the system clipboard, reserved names, the machine id, and the
// block of machine facts written to the log at start-up. Screen, cursor and clipboard
// functions need a QGuiApplication; without one they answer nothing.

#include <cstdint>
#include <string>
#include <vector>

class QRect;

// A set of modifier keys.
class KvShiftState {
public:
    enum State : uint32_t { Shift = 1, Alt = 2, Ctrl = 4, Command = 1024 };

    KvShiftState& operator<<(const State& key)
    {
        m_bits |= key;
        return *this;
    }
    bool Contains(State key) const { return (m_bits & key) != 0; }

private:
    uint32_t m_bits = 0;
};

KvShiftState KvGetShiftState();
bool KvContainsCtrl(KvShiftState state, bool unused = false);

void KvGetMousePos(int* x, int* y);
void KvSetMousePos(int x, int y);
// Appends each screen's geometry when rects is given; returns the number of screens.
int KvGetEachScreenSize(std::vector<QRect>* rects = nullptr);
// The extent over all screens: left and top are the smallest screen origin, at most 0;
// width and height are the sums of the screens' sizes less left and top.
void KvGetScreenSize(int& left, int& top, int& width, int& height);
void KvGetScreenSize(const std::vector<QRect>& screens, int& left, int& top, int& width,
                     int& height);

std::string KvGetOSClipboard();
void KvSetOSClipboard(const std::string& text);

// The kernel's release numbers; system is major * 65536 + minor * 256 + patch.
void KvGetOSXVersionInfo(long* system, long* major, long* minor, long* patch);
// "Linux" and the kernel's three release numbers. Every caller passes true.
std::string KvGetOSName(bool version = true);
void KvPcinfoLog();

class KvDesktopServices {
public:
    // Opens the folder, or the folder that holds the file, in the file browser. Selecting the
    // file is not provided: select must be false.
    static void KvOpenFolderWindow(const std::string& path, bool select = false);
};

// AUX, CON, NUL, PRN, COM0 to COM9 and LPT0 to LPT9, in any case.
bool KvEqualsOSReservedWord(const std::string& name);
int KvGetMaxPathLength();
// A stable id of this machine, or "error" when the system has none.
std::string KvGetOSXSerialNumber();
std::string KvGetMachineUniqueID();
void KvBeep();
// One WRN line; a "%" in the text is text.
void __KvLogWarn(const std::string& text);
