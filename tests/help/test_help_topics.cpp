// The help topic table and the pages shipped for it.

#include "help/help_topics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace verolith::help;

// helpPageOf's result tests as a boolean and dereferences to a page name; numbers below, between
// and beyond the table's topics must test false, and four named topic constants must give their
// exact file names.
TEST(HelpTopics, NumbersOutsideTheTableOpenNothing)
{
    for (std::int32_t topic : {0, -1, 13, 1200, 1202})
        EXPECT_FALSE(helpPageOf(topic)) << topic;
    EXPECT_EQ(helpPageOf(kScanTopic), "scan.htm");
    EXPECT_EQ(helpPageOf(kGroupsEditorTopic), "Groups_editor.htm");
    EXPECT_EQ(helpPageOf(kPropertiesTopic), "properties.htm");
    EXPECT_EQ(helpPageOf(kGettingStartedTopic), "getting_start.htm");
}

TEST(HelpTopics, EveryTopicHasAPageWithItsLinksResolved)
{
    const std::filesystem::path folder = VEROLITH_HELP_SOURCE;
    // Topics 1 to 12 are taken as the whole table; each page must exist in the
    // VEROLITH_HELP_SOURCE folder and declare UTF-8.
    for (std::int32_t topic = 1; topic <= 12; ++topic) {
        const auto page = helpPageOf(topic);
        ASSERT_TRUE(page) << topic;
        std::ifstream in(folder / std::string(*page));
        ASSERT_TRUE(in) << *page;
        std::stringstream text;
        text << in.rdbuf();
        const std::string html = text.str();
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << *page;
        // Every link between the pages names a page that is there.
        for (size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
            // Six is the length of href=", so the target runs from there to the next quote;
            // href="scan.htm" yields scan.htm, looked up in the help folder.
            const size_t start = at + 6;
            const std::string target = html.substr(start, html.find('"', start) - start);
            EXPECT_TRUE(std::filesystem::exists(folder / target)) << *page << " -> " << target;
        }
    }
}
