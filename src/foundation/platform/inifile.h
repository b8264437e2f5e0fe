#pragma once
// A small ini-file interface over Qt's INI settings, and the integer parser that goes with it.

#include <memory>
#include <string>

class QSettings;

class KvIIniFile {
public:
    virtual bool SetCodec(const std::string& codec) = 0;
    virtual bool WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual bool Flush() = 0;
    virtual int ReadInt(const std::string& section, const std::string& key, int def) = 0;
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& def) = 0;
    // Callers delete the file through this interface.
    virtual ~KvIIniFile() = default;
};

class QtIniFile : public KvIIniFile {
public:
    explicit QtIniFile(const std::string& path);
    ~QtIniFile() override;

    // Files are always read and written as UTF-8.
    bool SetCodec(const std::string& codec) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    bool WriteInt(const std::string& section, const std::string& key, int value) override;
    bool Flush() override;
    // The default when the key is absent, 0 when its value is not an integer.
    int ReadInt(const std::string& section, const std::string& key, int def) override;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

// Never fails: a missing file reads as empty and is made by the first Flush after a write.
// The caller deletes the result.
KvIIniFile* KvOpenIniFile(std::string path);

// The decimal integer the text starts with, else the hexadecimal one, else def.
int StrToIntDef(std::string text, int def);
