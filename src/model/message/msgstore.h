#pragma once
// Status messages: loaders that fail to read a file push a KvMsg into the store, which hands
// it to the buffer of the operation in progress, or drops it when none is current.

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class KvMsg {
public:
    // What happened.
    enum class Main : int32_t { None = 0, CantRead = 1010, CantWrite = 1020 };
    // The kind of object concerned.
    enum class Sub : int32_t {
        None = 0,
        Project = 1010,
        AnimePack = 1020,
        Animation = 1021,
        CellMap = 1030,
        Cell = 1031,
        Image = 1040,
        Effect = 1050,
    };

    KvMsg(Main main, Sub sub, int option, QString desc);
    KvMsg(const KvMsg&) = default;
    KvMsg& operator=(const KvMsg&) = default;
    virtual ~KvMsg() = default;

    Main getMain() const { return m_main; }
    Sub getSub() const { return m_sub; }
    int getOption() const { return m_option; }
    QString getDesc() const { return m_desc; }

    // "[KvMsg] Main=..., Sub=..., Option=..., Desc=..."
    QString toString() const;

    static QString toString(Main main);
    static QString toString(Sub sub);
    static QString toString(int value);
    static QString toString(QString text);

    // The value's name, or the value in signed decimal when it has none.
    static QString getMainToStringMap(Main main);
    static QString getSubToStringMap(Sub sub);

private:
    static void initMainToStringMap();
    static void initSubToStringMap();

    static QMap<Main, QString> m_mapMainToString;
    static QMap<Sub, QString> m_mapSubToString;

    Main m_main;
    Sub m_sub;
    int32_t m_option;
    QString m_desc;
};

class KvMsgStore {
public:
    // The messages of one operation, in push order. Owned by the operation, as a rule as a
    // local object; destroying the current buffer leaves no buffer current.
    class Buffer {
    public:
        Buffer() = default;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        virtual ~Buffer();

        QList<KvMsg> m_messages;
    };

    virtual ~KvMsgStore() = default;

    // True when this changed the current buffer (null: none).
    static bool setBuffer(Buffer* buffer);
    // Clears the current buffer when it is this one; true then.
    static bool unsetBuffer(Buffer* buffer);
    // Appends to the current buffer; false, dropping the message, when none is current.
    static bool push(KvMsg::Main main, KvMsg::Sub sub, int option, QString desc);
    static bool push(const KvMsg& msg);

private:
    static Buffer* m_pBuffer;
};
