// The key script's own checks: `expect` and `expect-not` look at the screen dump's quoted texts
// at the end of their pass, a failed check lets the run go on and makes it end with 1, and `+N`
// counts passes from the line before.
#include "core/frame/FrameInternal.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(ScriptParse, RelativePassesAndQuotedTextsParse) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(frame::ParseScript("3 key 1\n+2 push   # comment\n+0 expect \"a \\\"b\\\" # c\"\n"
                                   "+1 expect-not \"\"\n",
                                   events, error))
        << error;
    ASSERT_EQ(events.size(), 5u); // and the off at the last pass
    EXPECT_EQ(events[1].pass, 5);
    EXPECT_EQ(events[2].kind, frame::ScriptEvent::Expect);
    EXPECT_EQ(events[2].pass, 5);
    EXPECT_EQ(events[2].text, "a \\\"b\\\" # c"); // as a dump writes it
    EXPECT_EQ(events[3].kind, frame::ScriptEvent::ExpectNot);
    EXPECT_EQ(events[3].pass, 6);
    EXPECT_EQ(events[3].text, "");
}

struct BadLine {
    const char* script;
    const char* why;
};

class ScriptParseBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseBadLine, IsNamed) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(frame::ParseScript(GetParam().script, events, error));
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseBadLine,
    ::testing::Values(BadLine{"1 expect Menu\n", "line 1: 'expect' takes one text in quotes"},
                      BadLine{"1 push\n2 expect \"Menu\n", "line 2: a quoted text is not closed"},
                      BadLine{"1 expect \"a\" \"b\"\n", "line 1: 'expect' takes one text"},
                      BadLine{"1 key \"1\"\n", "only 'expect', 'expect-not', 'expect-covered'"},
                      BadLine{"+0 push\n", "line 1: the pass must be a number from 1"},
                      BadLine{"5 push\n+-1 push\n", "line 2: the pass must be"}));

class ScriptCheck : public keyscript::SampleDataUnit {
protected:
    // Runs the script headless as `nx320 --headless` does, without the test's hook.
    static int RunScript(const std::string& script, std::string& error) {
        return SIM_RunHeadless(script, MainTask, &error);
    }
};

// The import's two reports, answered with soft key 1 and the knob, then the main page.
const std::string kStartUp = "1 expect \"Message\"\n"
                             "2 key 1\n"
                             "3 push\n"
                             "+0 expect \"Menu\"\n"
                             "+0 expect-not \"Message\"\n";

TEST_F(ScriptCheck, PassingChecksEndWithZero) {
    std::string error;
    EXPECT_EQ(RunScript(kStartUp + "+1 key 1\n+0 expect \"Menu1\"\n", error), 0) << error;
    EXPECT_EQ(error, "");
}

// Both failures are reported with their lines, the run goes on to its end (the check after them
// passes) and ends with 1; a missing text comes with the nearest texts on the screen.
TEST_F(ScriptCheck, FailedChecksAreNamedAndTheRunEndsWithOne) {
    std::string error;
    const std::string script = kStartUp +                    // lines 1-5
                               "+1 key 1\n" +                // line 6: "Menu"
                               "+0 expect \"Menu3\"\n" +     // line 7: there is no "Menu3"
                               "+0 expect-not \"Menu1\"\n" + // line 8: but "Menu1" is there
                               "+1 key 1\n" +                // "Main"
                               "+0 expect-not \"Menu1\"\n";
    EXPECT_EQ(RunScript(script, error), 1);
    const size_t missing =
        error.find("script line 7: expect \"Menu3\" failed at pass 4: not on the screen; nearest:");
    ASSERT_NE(missing, std::string::npos) << error;
    EXPECT_NE(error.find("\"Menu1\"", missing), std::string::npos) << error;
    EXPECT_NE(error.find("script line 8: expect-not \"Menu1\" failed at pass 4: it is on the "
                         "screen"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("line 10"), std::string::npos) << error;
}

// The dump begins with the soft-key state and the labels of the four keys and the knob.
TEST_F(ScriptCheck, DumpNamesTheSoftKeysOnItsSecondLine) {
    const nxtest::TestDir dir;
    const std::string path = dir.File("keys_line.dump");
    std::string error;
    ASSERT_EQ(RunScript(kStartUp + "+0 dump " + path + "\n", error), 0) << error;
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "# screen at the end of pass 3");
    EXPECT_EQ(second, "KEYS state=" + std::to_string(kStateMain) +
                          " \"Menu\" \"Map\" \"\" \"LCD\" \"Sel\"");
}

} // namespace

namespace {

// Every text of the main page's widgets stands in the dump twice: as the widget's text and as
// the string drawn on the screen (the infobox values too, once they have been refreshed).
TEST_F(ScriptCheck, EveryWidgetTextOfTheMainPageIsDrawn) {
    const nxtest::TestDir dir;
    const std::string path = dir.File("main_page_texts.dump");
    std::string error;
    ASSERT_EQ(RunScript(kStartUp + "30 dump " + path + "\n", error), 0) << error;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int texts = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("TEXT ", 0) != 0) continue;
        const size_t at = lines[i].find(" text=\"");
        // The quoted text alone (a " covered" mark may follow it).
        const size_t end = lines[i].rfind('"');
        const std::string quoted = lines[i].substr(at + 6, end - at - 5);
        if (quoted == "\"\"") continue;
        ++texts;
        bool drawn = false;
        for (size_t j = i + 1; j < lines.size() && lines[j].rfind("  ", 0) == 0; ++j) {
            drawn = drawn || lines[j].find(quoted) != std::string::npos;
        }
        EXPECT_TRUE(drawn) << lines[i];
    }
    EXPECT_GE(texts, 25); // the infobox values and labels among them
}

} // namespace
