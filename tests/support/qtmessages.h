#pragma once
// Collects the texts written to Qt's message output (qDebug and the like) while it exists,
// from any thread, and puts the previous handler back afterwards. One at a time.

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace kvtest {
class QtMessages {
public:
    QtMessages()
    {
        clear();
        m_previous = qInstallMessageHandler(&QtMessages::capture);
    }
    ~QtMessages() { qInstallMessageHandler(m_previous); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }
    size_t count(const std::string& line) const
    {
        const std::vector<std::string> all = lines();
        return size_t(std::count(all.begin(), all.end(), line));
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& store()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void capture(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        store().push_back(text.toStdString());
    }
    QtMessageHandler m_previous = nullptr;
};
} // namespace kvtest
