// The translation sources themselves: every translated text must take the same printf
// arguments, in the same order, as its English text, or a caller would pass the wrong ones.
#include "model/message/message.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::map<std::pair<std::string, std::string>, std::string>; // (context, id)

// The sources beside the project's resources (the fixtures folder need not exist).
std::string translationFolder()
{
    return QDir::cleanPath(QStringLiteral(KV_FIXTURES_DIR "/../../resources/translations"))
               .toStdString() +
           "/";
}

Texts readTs(const std::string& name)
{
    Texts texts;
    QFile file(QString::fromStdString(translationFolder() + name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << name;
        return texts;
    }
    QXmlStreamReader xml(&file);
    std::string context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText().toStdString();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText().toStdString();
        else if (xml.name() == QLatin1String("translation")) {
            const bool added =
                texts.emplace(std::make_pair(context, source), xml.readElementText().toStdString())
                    .second;
            EXPECT_TRUE(added) << name << ": " << context << "/" << source << " twice";
        }
    }
    EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
    return texts;
}

// The conversions of a printf format in order, each with its flags, width and length.
std::vector<std::string> conversions(const std::string& format)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.*hlLqjzt").find(format[j]) !=
                                        std::string::npos)
            ++j;
        if (j >= format.size()) {
            found.push_back("incomplete");
            break;
        }
        if (format[j] != '%')
            found.push_back(format.substr(i, j - i + 1));
        i = j;
    }
    return found;
}

TEST(MessageTexts, ConversionsFindsEveryArgumentButALiteralPercent)
{
    EXPECT_EQ(conversions("a %s b %d%% c %5.2f %ld"),
              (std::vector<std::string>{"%s", "%d", "%5.2f", "%ld"}));
    EXPECT_TRUE(conversions("100%% sure").empty());
}

TEST(MessageTexts, TranslationsTakeTheArgumentsOfTheEnglishText)
{
    const Texts english = readTs("kv6qt_en_US.ts");
    ASSERT_FALSE(english.empty());
    for (const char* name : {"kv6qt_ja_JP.ts", "kv6qt_zh_CN.ts"}) {
        const Texts translated = readTs(name);
        ASSERT_FALSE(translated.empty()) << name;
        for (const auto& [key, text] : translated) {
            const auto en = english.find(key);
            if (en == english.end())
                continue; // a text only this language has
            EXPECT_EQ(conversions(text), conversions(en->second))
                << name << ": " << key.first << "/" << key.second;
        }
    }
}

// The numbered messages have a text in every language (Chinese lacks one); the messages
// shown by name have English texts, which the other languages fall back to.
TEST(MessageTexts, EachLanguageCoversTheNumberedMessages)
{
    const Texts english = readTs("kv6qt_en_US.ts");
    const Texts japanese = readTs("kv6qt_ja_JP.ts");
    const Texts chinese = readTs("kv6qt_zh_CN.ts");
    std::vector<int> ids = {1, 666, 1001, 3001, 4001, 4002, 5001};
    for (int id = 501; id <= 516; ++id)
        ids.push_back(id);
    for (int id = 2001; id <= 2016; ++id)
        ids.push_back(id);
    for (int id = 6001; id <= 6005; ++id)
        ids.push_back(id);
    for (int id = 10001; id <= 10024; ++id)
        ids.push_back(id);
    ASSERT_EQ(ids.size(), 68u);
    for (int id : ids) {
        const std::pair<std::string, std::string> key{
            "Message", KvFindMessageInfo_(KvMessageId(id), "test").name};
        EXPECT_TRUE(english.count(key)) << key.second;
        EXPECT_TRUE(japanese.count(key)) << key.second;
        if (key.second == "ErrorIllegalFrameSizeForMP4")
            EXPECT_FALSE(chinese.count(key));
        else
            EXPECT_TRUE(chinese.count(key)) << key.second;
    }
    // What only Japanese had a text for now reads in English elsewhere.
    for (const char* only : {"ErrorNonProject", "ErrorKVRender", "WarningCleanedIllegalBindData"}) {
        EXPECT_TRUE(japanese.count({"Message", only})) << only;
        EXPECT_TRUE(english.count({"Message", only})) << only;
        EXPECT_FALSE(chinese.count({"Message", only})) << only;
    }
}

} // namespace
