#include "foundation/text/finitejson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A number beyond a double's range never throws: where the caller takes note of them it reads
// as null and its key is noted, the rest standing; where it does not, the parse fails as for
// text that is no JSON.
TEST(FiniteJson, ANumberBeyondRangeIsNotedAndNullOrFailsTheParse)
{
    const struct {
        const char* text;
        const char* noted;   // the value read while noting, "" when the parse fails
        std::vector<std::string> keys;
        bool plain;          // whether the parse without noting succeeds
    } cases[] = {
        {R"({"a":1,"b":[2.5,-3]})", R"({"a":1,"b":[2.5,-3]})", {}, true},
        {R"({"a":1e400,"b":2})", R"({"a":null,"b":2})", {"a"}, false},
        {R"({"a":[1,{"b":-1e999}],"c":1e309})", R"({"a":[1,{"b":null}],"c":null})", {"b", "c"}, false},
        {R"([1e400])", R"([null])", {""}, false},
        {"-1e400", "null", {""}, false},
        {R"({"a":1.7976931348623157e308})", R"({"a":1.7976931348623157e+308})", {}, true},
        {R"({"a":1e-400})", R"({"a":0})", {}, true},
        {R"({"a":})", "", {}, false},
        {"", "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        picojson::value v;
        std::string error;
        std::vector<std::string> dropped;
        const bool read = KvParseFiniteJson(c.text, v, error, &dropped);
        EXPECT_EQ(read, *c.noted != '\0');
        EXPECT_EQ(error.empty(), read);
        if (read) {
            EXPECT_EQ(v.serialize(), c.noted);
            EXPECT_EQ(dropped, c.keys);
        }
        picojson::value plain;
        EXPECT_EQ(KvParseFiniteJson(c.text, plain, error), c.plain);
        EXPECT_EQ(error.empty(), c.plain);
    }
}
