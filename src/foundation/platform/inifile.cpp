/*
 * Stores settings through QSettings in INI format and parses integers from text. Writes go through
 * a section's group and reads use the joined section/key path; both name the same entry. Changes
 * stay in memory until Flush, or QSettings itself, syncs them.
 */
#include "foundation/platform/inifile.h"

#include "foundation/files/file.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QString keyPath(const std::string& section, const std::string& key)
{
    return q(section) + QLatin1Char('/') + q(key);
}
} // namespace

// A FIFO or a device where the file belongs would block the read: such a path gives empty
// settings that are never written anywhere.
QtIniFile::QtIniFile(const std::string& path)
    : m_settings(std::make_unique<QSettings>(
          KvFile::exists(path) && !KvFile::isRegularFile(path) ? QString() : q(path),
          QSettings::IniFormat))
{
}

// Defined here because unique_ptr needs the complete QSettings type to delete it; the header only
// declares the class.
QtIniFile::~QtIniFile() = default;

bool QtIniFile::SetCodec(const std::string&) { return true; }

bool QtIniFile::WriteString(const std::string& section, const std::string& key,
                            const std::string& value)
{
    m_settings->beginGroup(q(section));
    m_settings->setValue(q(key), q(value));
    // Each beginGroup needs its endGroup: a group left open would prefix the paths of later reads.
    m_settings->endGroup();
    return true;
}

bool QtIniFile::WriteInt(const std::string& section, const std::string& key, int value)
{
    m_settings->beginGroup(q(section));
    m_settings->setValue(q(key), value);
    m_settings->endGroup();
    return true;
}

bool QtIniFile::Flush()
{
    m_settings->sync();
    return true;
}

int QtIniFile::ReadInt(const std::string& section, const std::string& key, int def)
{
    const QVariant v = m_settings->value(keyPath(section, key));
    return v.isValid() ? v.toInt() : def;
}

std::string QtIniFile::ReadString(const std::string& section, const std::string& key,
                                  const std::string& def)
{
    const QVariant v = m_settings->value(keyPath(section, key));
    // A key present with an empty value is valid and gives an empty string, not def.
    return v.isValid() ? v.toString().toStdString() : def;
}

KvIIniFile* KvOpenIniFile(std::string path) { return new QtIniFile(path); }

int StrToIntDef(std::string text, int def)
{
    // Base 16 is tried only when base 10 throws: "12ab" gives 12, "ff" gives 255, and "zz" gives
    // def.
    for (int base : {10, 16}) {
        try {
            return std::stoi(text, nullptr, base);
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {
        }
    }
    return def;
}
