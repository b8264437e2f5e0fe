/*
 * Feeds key:value text to the parser and reads the entries back, first for trimming and lines that
 * store nothing, then for repeated keys across several adds.
 */
#include "playback/shader/paramparser.h"

#include <gtest/gtest.h>

TEST(ParamParser, TrimsKeysAndValuesAndSkipsLinesThatDoNotFit)
{
    KvParamParser p;
    // A lone \r ends a line too, so fs and p1min are separate entries, while a second colon, as in
    // "vs: a:b", leaves the key unset.
    p.add(QStringLiteral("id:abc\r\nname :  two words  \r\nvs: a:b\nnovalue:\n:nokey\nremark\n"
                         "\n\nfs:x.fs\rp1min:1"));
    EXPECT_EQ(p.get("id"), "abc");
    EXPECT_EQ(p.get("name"), "two words");
    EXPECT_EQ(p.get("vs"), "");
    EXPECT_EQ(p.get("novalue"), "");
    EXPECT_EQ(p.get(""), "");
    EXPECT_EQ(p.get("fs"), "x.fs");
    EXPECT_EQ(p.get("p1min"), "1");
    EXPECT_EQ(p.get("Name"), "");
}

TEST(ParamParser, ALaterLineWinsAndAddsAccumulate)
{
    KvParamParser p;
    p.add(QStringLiteral("id: first\nid: second"));
    EXPECT_EQ(p.get("id"), "second");
    p.add(QString());
    EXPECT_EQ(p.get("id"), "second");
    const QByteArray utf8 = QStringLiteral("name-ja: 波形\nid: third").toUtf8();
    p.add(utf8.constData(), static_cast<size_t>(utf8.size()));
    EXPECT_EQ(p.get("id"), "third");
    EXPECT_EQ(p.get("name-ja"), QStringLiteral("波形"));
}
