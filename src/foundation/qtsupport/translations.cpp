#include "foundation/qtsupport/translations.h"

#include "foundation/qtsupport/stringresource.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <atomic>

QTranslator kvTranslator;
QTranslator kvTranslator_en;

namespace qtliblayer {
namespace {

constexpr const char* kTranslationFolder = ":/translations";

QString translate(const std::string& context, const std::string& id)
{
    QString text = kvTranslator.translate(context.c_str(), id.c_str(), nullptr, -1);
    if (text.isEmpty())
        text = kvTranslator_en.translate(context.c_str(), id.c_str(), nullptr, -1);
    return text;
}

std::atomic<bool> g_registered{false};

} // namespace

bool InitKV_StringResource()
{
    if (g_registered.exchange(true))
        return false;
    qtlStringResource::setLookup(&translate);
    return true;
}

const char* KvTextTranslationName(int language)
{
    switch (language) {
    case 0: return "kv6qt_ja_JP";
    case 1: return "kv6qt_en_US";
    case 2: return "kv6qt_zh_CN";
    default: return nullptr;
    }
}

bool KvLoadTextTranslations(int language)
{
    const char* name = KvTextTranslationName(language);
    if (!name)
        return false;
    if (!kvTranslator.load(QString::fromLatin1(name), QString::fromLatin1(kTranslationFolder)) ||
        !kvTranslator_en.load(QString::fromLatin1(KvTextTranslationName(1)),
                              QString::fromLatin1(kTranslationFolder)))
        return false;
    if (QCoreApplication::instance()) {
        QCoreApplication::installTranslator(&kvTranslator_en);
        QCoreApplication::installTranslator(&kvTranslator);
    }
    InitKV_StringResource();
    return true;
}

} // namespace qtliblayer
