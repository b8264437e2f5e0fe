#pragma once
// Type-ahead search in lists: characters typed in quick succession collect into a search
// text that a pause forgets; the items decide for themselves whether they match it.
// GUI thread only.

#include <QList>
#include <QObject>
#include <QString>

class QTimer;

class KvTypeFinder : public QObject {
    Q_OBJECT
public:
    class SeekObject {
    public:
        virtual bool isMatch(QString typed) = 0;

    protected:
        ~SeekObject() = default;
    };

    KvTypeFinder();
    ~KvTypeFinder() override;

    // Not owned; clear it (or destroy the finder) before its items go away.
    void setSeekList(QList<SeekObject*>* list);
    void setTypeInterval(int milliseconds);
    // Takes digits, upper-case letters, the low line and everything from there up;
    // a taken character restarts the pause.
    bool pushType(QChar c);
    bool isAvailableType(QChar c) const;
    QString getType() const;
    void clearType();
    // The matching items in list order; empty without a seek list.
    void getMatchList(QList<SeekObject*>& out) const;

public slots:
    void onTimeout();

private:
    QTimer* m_timer;
    QString m_typed;
    QList<SeekObject*>* m_seekList = nullptr;
};
