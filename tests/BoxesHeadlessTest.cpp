// The firmware run headless: a message box and a confirmation box are opened
// while the unit runs and answered with soft-key and knob events that travel
// through the real hardkey callbacks and key latches; the screen dumps show the
// soft-key labels before, during and after.
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<int, int>> answers;

void OpenBoxes(int pass) {
    if (pass == 5) ShowMessage("Start OK");
    if (pass == 8) {
        ShowConfirmBox(
            "Delete task?", [](int answer, uint8_t tag) { answers.emplace_back(answer, tag); }, 9);
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The strings drawn into the soft-key column (the window at 0,0,44,239).
std::vector<std::string> ColumnLabels(const std::string& dump) {
    std::vector<std::string> labels;
    std::istringstream in(dump);
    bool inColumn = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  ", 0) != 0) {
            inColumn = line.find("rect=0,0,44,239") != std::string::npos;
            continue;
        }
        auto q = line.find('"');
        if (inColumn && q != std::string::npos) {
            labels.push_back(line.substr(q + 1, line.rfind('"') - q - 1));
        }
    }
    return labels;
}

using Labels = std::vector<std::string>;

TEST(BoxesHeadless, BoxesTakeTheKeysAndGiveThemBack) {
    const nxtest::TestDir dir;
    auto file = [&](const char* name) { return dir.File(std::string("boxes_") + name); };
    std::string script = "1 dump " + file("1") + "\n" + // start-up: airspace summary
                         "2 key 1\n" +                  // OK: waypoint summary
                         "3 push\n" +                   // the knob clicks OK
                         "3 dump " + file("3") + "\n" + // main labels
                         "6 dump " + file("6") + "\n" + // "Start OK" shown
                         "7 key 2\n" +                  // the second key closes it too
                         "7 dump " + file("7") + "\n" + // main labels again
                         "8 dump " + file("8") + "\n" + // the question
                         "9 turn a +1\n" +              // focus on "OK"
                         "9 dump " + file("9") + "\n" + // still open
                         "10 push\n" +                  // the knob clicks "OK"
                         "10 dump " + file("10") + "\n" + "12 off\n";
    answers.clear();
    ASSERT_TRUE(AllocateMemoryBlock());
    keyscript::Driver drive; // the script answers the boxes itself
    drive.onPass = OpenBoxes;
    drive.answerMessages = false;
    drive.answerQuestions = false;
    keyscript::Run(drive, script);
    ASSERT_FALSE(HasFatalFailure());

    const Labels main{"Menu", "Map", "LCD", "Sel", "Off"};
    const Labels message{"OK", "Sel"};
    const Labels confirm{"OK", "Cancel", "Sel"};

    std::string d1 = Read(file("1"));
    EXPECT_EQ(ColumnLabels(d1), message);
    EXPECT_NE(d1.find("Airspaces loaded; 0 faults"), std::string::npos) << d1;
    EXPECT_EQ(ColumnLabels(Read(file("3"))), main);
    EXPECT_EQ(Read(file("3")).find("FRAMEWIN"), std::string::npos);

    std::string d6 = Read(file("6"));
    EXPECT_EQ(ColumnLabels(d6), message);
    EXPECT_NE(d6.find("title=\"Message\""), std::string::npos) << d6;
    EXPECT_NE(d6.find("\"Start OK\""), std::string::npos) << d6;
    EXPECT_EQ(ColumnLabels(Read(file("7"))), main);

    std::string d8 = Read(file("8"));
    EXPECT_EQ(ColumnLabels(d8), confirm);
    EXPECT_NE(d8.find("\"Delete task?\""), std::string::npos) << d8;
    std::string d9 = Read(file("9"));
    EXPECT_NE(d9.find("id=0x170 rect"), std::string::npos);
    EXPECT_NE(d9.find(" focus text=\"OK\""), std::string::npos) << d9;

    EXPECT_EQ(ColumnLabels(Read(file("10"))), main);
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1, 9}}));
}

} // namespace
