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
                         "6 key 2\n" +                  // unlabelled in the box: nothing
                         "6 dump " + file("6") + "\n" + // "Start OK" shown
                         "7 key 1\n" +                  // "OK" closes it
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

namespace {

// At most one box is open: a message that arrives while a question is open (the monitor's "Start
// OK" over the editor's question) waits until the question is answered, and a question asked
// while a message is shown waits until the message is read. The push always answers the box on
// the screen.
void BoxesOneAtATime(int pass) {
    auto answer = [](int a, uint8_t tag) { answers.emplace_back(a, tag); };
    if (pass == 5) ShowConfirmBox("Delete task?", answer, 1);
    if (pass == 6) ShowMessage("Start OK");
    if (pass == 9) ShowMessage("Turnpoint OK");
    if (pass == 10) ShowConfirmBox("Save new data to memory?", answer, 2);
}

} // namespace

TEST(BoxesHeadless, OneBoxAtATime) {
    std::vector<std::string> seen; // per pass from 6 on: the box that is open
    int boxesOpen = 0;
    answers.clear();
    ASSERT_TRUE(AllocateMemoryBlock());
    keyscript::Driver drive;
    drive.answerMessages = false;
    drive.answerQuestions = false;
    drive.onPass = [&](int pass) {
        BoxesOneAtATime(pass);
        const bool message = MessageBoxWindow() != 0, question = ConfirmBoxWindow() != 0;
        boxesOpen = std::max(boxesOpen, int(message) + int(question));
        if (pass >= 7)
            seen.push_back(message    ? "message " + keyscript::BoxText(MessageBoxWindow())
                           : question ? "question " + keyscript::BoxText(ConfirmBoxWindow())
                                      : "none");
    };
    // 7: the question is still open; the push answers it ("Cancel" has the focus); 8: "Start OK"
    // shows; 11: "OK" on it shows "Turnpoint OK"; 12: "OK" again, then the waiting question; 13:
    // "OK" answers it.
    // The start-up reports are read first (passes 2 and 3).
    keyscript::Run(drive, "2 key 1\n3 key 1\n7 push\n11 key 1\n12 key 1\n13 key 1\n15 off\n");
    EXPECT_EQ(boxesOpen, 1);
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(seen[0], "question Delete task?");             // pass 7, before the push
    EXPECT_EQ(seen[1], "message Start OK");                  // 8
    EXPECT_EQ(seen[4], "message Start OK");                  // 11: the question of pass 10 waits
    EXPECT_EQ(seen[5], "message Turnpoint OK");              // 12
    EXPECT_EQ(seen[6], "question Save new data to memory?"); // 13
    EXPECT_EQ(seen[7], "none");
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(GetSoftKeyState(), kStateMain);
}
