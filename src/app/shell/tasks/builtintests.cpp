/*
 * Starts googletest with a made-up argument list, registers the edit tests and returns the result
 * of running every registered test.
 */
#include "app/shell/tasks/taskprocess.h"

#include "app/shell/tasks/edittests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

int KvRunBuiltInTests(bool outputXml)
{
    std::vector<std::string> texts{"appname"};
    if (outputXml)
        texts.emplace_back("--gtest_output=xml:Kelvora7.xml");
    // The pointers are taken once texts is complete, because its growth could move the strings.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(texts.size());
    ::testing::InitGoogleTest(&argc, argv.data());
    kvtest::edit::registerTests();
    return RUN_ALL_TESTS();
}
