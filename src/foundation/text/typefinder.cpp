/*
 * Gathers typed characters into a search text and drops it when a single-shot timer runs out. Each
 * accepted character restarts that timer, so the text grows as long as the gaps stay shorter than
 * the interval, 250 ms unless changed. Matching happens on request, against whatever the borrowed
 * list holds then.
 */
#include "foundation/text/typefinder.h"

#include <QTimer>

KvTypeFinder::KvTypeFinder() : QObject(nullptr), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &KvTypeFinder::onTimeout);
}

KvTypeFinder::~KvTypeFinder()
{
    m_seekList = nullptr;
    m_typed.clear();
}

void KvTypeFinder::setSeekList(QList<SeekObject*>* list) { m_seekList = list; }

void KvTypeFinder::setTypeInterval(int milliseconds) { m_timer->setInterval(milliseconds); }

bool KvTypeFinder::isAvailableType(QChar c) const
{
    const char16_t code = c.unicode();
    // Controls, blank and punctuation up to the slash; colon to at sign; [ \ ] ^.
    return !(code <= 47 || (code >= 58 && code <= 64) || (code >= 91 && code <= 94));
}

bool KvTypeFinder::pushType(QChar c)
{
    if (!isAvailableType(c))
        return false;
    m_timer->stop();
    m_typed.append(c);
    m_timer->start();
    return true;
}

QString KvTypeFinder::getType() const { return m_typed; }

void KvTypeFinder::clearType() { m_typed.clear(); }

void KvTypeFinder::getMatchList(QList<SeekObject*>& out) const
{
    // The caller's old entries go even without a seek list. An empty search text still reaches the
    // items.
    out.clear();
    if (!m_seekList)
        return;
    for (SeekObject* item : *m_seekList)
        if (item->isMatch(m_typed))
            out.append(item);
}

void KvTypeFinder::onTimeout()
{
    m_timer->stop();
    m_typed.clear();
}
