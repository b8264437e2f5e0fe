/*
 * Answers questions about the machine and desktop and carries out small actions there. Screen,
 * cursor and clipboard calls first ask guiApp, and without a QGuiApplication they give zeros or
 * empty text, or do nothing. Kernel numbers come from uname, the processor name from /proc/cpuinfo
 * and the machine id from /etc/machine-id; a source that cannot be read gives zeros, empty text
 * or, for the id, "error". KvPcinfoLog gathers several of these facts, and AppInitLog calls it
 * after starting the log.
 */
#include "foundation/platform/os.h"

#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"

#include <QByteArray>
#include <QClipboard>
#include <QCryptographicHash>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QRect>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>

namespace {
// qobject_cast gives null both when no application exists and when it is a plain QCoreApplication,
// so callers need only one test.
QGuiApplication* guiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

struct KernelVersion {
    long major = 0, minor = 0, patch = 0;
};

// "6.1.0-18-amd64" gives 6, 1 and 0; missing numbers are 0.
KernelVersion kernelVersion()
{
    KernelVersion v;
    utsname u{};
    if (::uname(&u) != 0)
        return v;
    const char* p = u.release;
    long* parts[] = {&v.major, &v.minor, &v.patch};
    for (long* part : parts) {
        // strtol would also accept blanks and a sign, so a digit is required first. "6.1-rc2"
        // stops at the dash and leaves patch at 0.
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            break;
        char* end = nullptr;
        *part = std::strtol(p, &end, 10);
        p = end;
        if (*p != '.')
            break;
        ++p;
    }
    return v;
}

std::string processorBrand()
{
    char brand[250] = {};
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // rfind from position 0 tests only the start of the line. The first match ends the search,
        // as the file repeats the entry for each logical processor.
        if (line.rfind("model name", 0) != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t from = colon + 1;
        while (from < line.size() && line[from] == ' ')
            ++from;
        std::snprintf(brand, sizeof brand, "%s", line.c_str() + from);
        break;
    }
    return brand;
}

// The id is keyed with a fixed id of this product, so the machine's own id never leaves it
// and other programs cannot match records against it.
const char kProductId[] = "9f2788df60244b84a9d03b70abfa1ad3";

std::string machineId()
{
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (!(in >> id))
        return {};
    const QByteArray raw = QByteArray::fromHex(QByteArray::fromStdString(id));
    // fromHex skips characters that are not hex digits, so both sizes are checked: 32 characters
    // must yield exactly 16 bytes.
    if (id.size() != 32 || raw.size() != 16)
        return {};
    // The machine's id is the key and the product's id the message; the first 16 of the 32 digest
    // bytes are kept. A change to this step would change the id a machine reports.
    QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::fromHex(kProductId), raw,
                                                      QCryptographicHash::Sha256)
                         .left(16);
    // Shaped as a random (version 4) UUID, as the system's own application ids are.
    mac[6] = static_cast<char>((mac[6] & 0x0F) | 0x40);
    // Only the top two bits are replaced: 0xFF becomes 0xBF.
    mac[8] = static_cast<char>((mac[8] & 0x3F) | 0x80);
    return mac.toHex().toStdString();
}
} // namespace

KvShiftState KvGetShiftState() { return KvShiftState(); }

bool KvContainsCtrl(KvShiftState, bool) { return false; }

void KvGetMousePos(int* x, int* y)
{
    QPoint p;
    if (guiApp())
        p = QCursor::pos();
    if (x)
        *x = p.x();
    if (y)
        *y = p.y();
}

void KvSetMousePos(int x, int y)
{
    if (guiApp())
        QCursor::setPos(x, y);
}

int KvGetEachScreenSize(std::vector<QRect>* rects)
{
    if (!guiApp())
        return 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The vector is not cleared, so a caller that indexes by the returned count, as KvPcinfoLog
    // does, has to pass an empty one.
    if (rects)
        for (const QScreen* s : screens)
            rects->push_back(s->geometry());
    return static_cast<int>(screens.size());
}

void KvGetScreenSize(int& left, int& top, int& width, int& height)
{
    std::vector<QRect> rects;
    KvGetEachScreenSize(&rects);
    KvGetScreenSize(rects, left, top, width, height);
}

void KvGetScreenSize(const std::vector<QRect>& screens, int& left, int& top, int& width,
                     int& height)
{
    left = 0;
    top = 0;
    int sumWidth = 0, sumHeight = 0;
    for (const QRect& r : screens) {
        left = std::min(left, r.x());
        top = std::min(top, r.y());
        sumWidth += r.width();
        sumHeight += r.height();
    }
    width = sumWidth - left;
    height = sumHeight - top;
}

std::string KvGetOSClipboard()
{
    if (!guiApp())
        return {};
    return QGuiApplication::clipboard()->text().toStdString();
}

void KvSetOSClipboard(const std::string& text)
{
    if (guiApp())
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void KvGetOSXVersionInfo(long* system, long* major, long* minor, long* patch)
{
    const KernelVersion v = kernelVersion();
    // 6.1.0 gives 6 * 65536 + 1 * 256 + 0 = 393472. Each pointer may be null when the caller does
    // not want that number.
    if (system)
        *system = v.major * 65536 + v.minor * 256 + v.patch;
    if (major)
        *major = v.major;
    if (minor)
        *minor = v.minor;
    if (patch)
        *patch = v.patch;
}

std::string KvGetOSName(bool version)
{
    KV_ASSERT(version == true);
    long major = 0, minor = 0, patch = 0;
    KvGetOSXVersionInfo(nullptr, &major, &minor, &patch);
    char text[64];
    std::snprintf(text, sizeof text, "Linux %ld.%ld.%ld", major, minor, patch);
    return text;
}

void KvPcinfoLog()
{
    KvLog(INF, "***** PC Information *****");
    KvLog(INF, processorBrand());
    long major = 0, minor = 0, patch = 0;
    KvGetOSXVersionInfo(nullptr, &major, &minor, &patch);
    KvLog(INF, "Linux %ld.%ld.%ld ", major, minor, patch);
    const std::string installed = KvGetInstalledFilePath(std::string());
    if (!installed.empty())
        KvLog(INF, "Installed Path: " + KvPath::getDirectory(installed));
    KvLog(INF, "**************************");

    std::vector<QRect> rects;
    const int count = KvGetEachScreenSize(&rects);
    QRect desktop;
    // first() must not be called on an empty list; without a screen, desktop stays a null
    // rectangle and logs as 0,0 - 0,0.
    if (guiApp() && !QGuiApplication::screens().isEmpty())
        desktop = QGuiApplication::screens().first()->availableGeometry();
    KvLog(INF, "Desktop size: %d,%d - %d,%d", desktop.x(), desktop.y(), desktop.width(),
          desktop.height());
    KvLog(INF, "numOfScreens: %d", count);
    for (int i = 0; i < count; ++i) {
        const QRect& r = rects[static_cast<size_t>(i)];
        KvLog(INF, "[%d] %d,%d - %d,%d", i, r.x(), r.y(), r.width(), r.height());
    }
}

void KvDesktopServices::KvOpenFolderWindow(const std::string& path, bool select)
{
    if (select)
        KV_NO_IMPLEMENT();
    const QFileInfo info(QString::fromStdString(path));
    // A file, or a path that does not exist, opens its parent: /home/me/a.txt opens /home/me.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // From a local path, so that "#", "?" and "%" in folder names stay part of the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool KvEqualsOSReservedWord(const std::string& name)
{
    std::string u = name;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == "AUX" || u == "CON" || u == "NUL" || u == "PRN")
        return true;
    // The whole name is compared: com7 is reserved, while com10 and con.txt are not.
    return u.size() == 4 && (u.compare(0, 3, "COM") == 0 || u.compare(0, 3, "LPT") == 0) &&
           u[3] >= '0' && u[3] <= '9';
}

int KvGetMaxPathLength() { return 1024; }

std::string KvGetOSXSerialNumber()
{
    const std::string id = machineId();
    // Machines without a usable id return the same "error", so callers cannot treat that text as
    // an id.
    return id.empty() ? std::string("error") : id;
}

std::string KvGetMachineUniqueID() { return KvGetOSXSerialNumber(); }

void KvBeep() {}

void __KvLogWarn(const std::string& text) { KvLog(WRN, text); }
