/*
 * Checks that a TextResourceManager stores added texts in its table but answers getText from the
 * loaded translations, and that adding an id twice ends the process.
 */
#include "model/message/textresourcemanager.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TextResourceManager, StoresTextsButAnswersTheUiText)
{
    // The "Yes" expected below comes from the translations loaded here, not from the added "Sure".
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    std::unique_ptr<TextResourceManager> texts(TextResourceManager::newInstance());
    EXPECT_TRUE(texts->isReady());
    EXPECT_TRUE(texts->getStringTable().empty());
    EXPECT_FALSE(texts->hasText("ButtonYes"));
    texts->addText("ButtonYes", "Sure");
    EXPECT_TRUE(texts->hasText("ButtonYes"));
    EXPECT_EQ(texts->getText("ButtonYes"), "Yes");
    EXPECT_EQ(texts->getText("NotAnId"), "ID:NotAnId");
    EXPECT_EQ(texts->getStringTable().at("ButtonYes"), "Sure");
}

TEST(TextResourceManagerDeath, ADuplicateIdStops)
{
    // The block runs in a child process, so its log setup and its end leave the other tests alone.
    EXPECT_DEATH(
        {
            KvLogInit("");
            std::unique_ptr<TextResourceManager> texts(TextResourceManager::newInstance());
            texts->addText("Once", "a");
            texts->addText("Once", "b");
        },
        "Failed to add text due to redundant ID: Once");
}

} // namespace
