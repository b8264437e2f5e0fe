#pragma once
// Replacement names for the files a project names, chosen by the user when files were
// missing at opening. Loaders pass every file name they read through get(). Emptied
// before and after each opening; main thread only, no lock.

#include <QMap>
#include <QString>

class KvPseudonym {
public:
    static KvPseudonym* getInstance();

    // Stores the replacement for the name as read; an earlier one is overwritten.
    void set(const QString& name, const QString& replacement);
    // The replacement, or the name itself when there is none; found tells which.
    QString get(const QString& name, bool* found = nullptr) const;
    void clear();

private:
    KvPseudonym() = default;

    QMap<QString, QString> m_names;
};
