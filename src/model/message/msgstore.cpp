#include "model/message/msgstore.h"

#include <utility>

QMap<KvMsg::Main, QString> KvMsg::m_mapMainToString;
QMap<KvMsg::Sub, QString> KvMsg::m_mapSubToString;
KvMsgStore::Buffer* KvMsgStore::m_pBuffer = nullptr;

KvMsg::KvMsg(Main main, Sub sub, int option, QString desc)
    : m_main(main), m_sub(sub), m_option(option), m_desc(std::move(desc))
{
}

QString KvMsg::toString() const
{
    // One multi-argument fill, so a "%" in a name or the description is never refilled.
    return QStringLiteral("[KvMsg] Main=%1, Sub=%2, Option=%3, Desc=%4")
        .arg(toString(m_main), toString(m_sub), toString(m_option), toString(m_desc));
}

QString KvMsg::toString(Main main) { return getMainToStringMap(main); }
QString KvMsg::toString(Sub sub) { return getSubToStringMap(sub); }
QString KvMsg::toString(int value) { return QString::number(value); }
QString KvMsg::toString(QString text) { return text; }

void KvMsg::initMainToStringMap()
{
    m_mapMainToString.insert(Main::None, QStringLiteral("None"));
    m_mapMainToString.insert(Main::CantRead, QStringLiteral("CantRead"));
    m_mapMainToString.insert(Main::CantWrite, QStringLiteral("CantWrite"));
}

void KvMsg::initSubToStringMap()
{
    m_mapSubToString.insert(Sub::None, QStringLiteral("None"));
    m_mapSubToString.insert(Sub::Project, QStringLiteral("Project"));
    m_mapSubToString.insert(Sub::AnimePack, QStringLiteral("AnimePack"));
    m_mapSubToString.insert(Sub::Animation, QStringLiteral("Animation"));
    m_mapSubToString.insert(Sub::CellMap, QStringLiteral("CellMap"));
    m_mapSubToString.insert(Sub::Cell, QStringLiteral("Cell"));
    m_mapSubToString.insert(Sub::Image, QStringLiteral("Image"));
    m_mapSubToString.insert(Sub::Effect, QStringLiteral("Effect"));
}

QString KvMsg::getMainToStringMap(Main main)
{
    if (m_mapMainToString.isEmpty())
        initMainToStringMap();
    const auto it = m_mapMainToString.constFind(main);
    return it != m_mapMainToString.constEnd() ? *it : QString::number(static_cast<int32_t>(main));
}

QString KvMsg::getSubToStringMap(Sub sub)
{
    if (m_mapSubToString.isEmpty())
        initSubToStringMap();
    const auto it = m_mapSubToString.constFind(sub);
    return it != m_mapSubToString.constEnd() ? *it : QString::number(static_cast<int32_t>(sub));
}

KvMsgStore::Buffer::~Buffer() { KvMsgStore::unsetBuffer(this); }

bool KvMsgStore::setBuffer(Buffer* buffer)
{
    if (m_pBuffer == buffer)
        return false;
    m_pBuffer = buffer;
    return true;
}

bool KvMsgStore::unsetBuffer(Buffer* buffer)
{
    if (m_pBuffer != buffer)
        return false;
    m_pBuffer = nullptr;
    return true;
}

bool KvMsgStore::push(KvMsg::Main main, KvMsg::Sub sub, int option, QString desc)
{
    return push(KvMsg(main, sub, option, std::move(desc)));
}

bool KvMsgStore::push(const KvMsg& msg)
{
    if (!m_pBuffer)
        return false;
    m_pBuffer->m_messages.append(msg);
    return true;
}
