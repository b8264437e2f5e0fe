#pragma once
// Exception types of the archive layer. The archives themselves raise neither: they report
// failures by result and log line and catch what is raised beneath them.

#include <QException>

#include <string>

class KvException : public QException {
public:
    void raise() const override { throw *this; }
    KvException* clone() const override { return new KvException(*this); }
};

class KvXmlArchiveException : public KvException {
public:
    KvXmlArchiveException(std::string message, std::string detail)
        : m_message(std::move(message)), m_detail(std::move(detail))
    {
    }
    void raise() const override { throw *this; }
    KvXmlArchiveException* clone() const override { return new KvXmlArchiveException(*this); }

    const std::string& message() const { return m_message; }
    const std::string& detail() const { return m_detail; }

private:
    std::string m_message;
    std::string m_detail;
};
