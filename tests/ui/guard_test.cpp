// The guard every handler runs in, reached through the one way windows
// connect their handlers.
#include "FormsFixture.h"

#include "ui/Guard.h"

#include <QPushButton>

#include <memory>

namespace {

using testutil::q;

// A handler that takes one step, then asks for more memory than there is.
class Greedy : public QObject {
public:
    std::size_t wanted = std::size_t{1} << 62;
    int steps = 0;
    std::unique_ptr<char[]> buffer;
    void run() {
        ++steps;
        buffer = std::make_unique<char[]>(wanted);
        ++steps;
    }
    void fail() {
        ++steps;
        throw base::openError("/x/words.DBT", "No such file or directory");
    }
};

class GuardTest : public ::testing::Test {
protected:
    testutil::ScriptedDialogs dialogs;
    Greedy greedy;
    QPushButton button;
    void SetUp() override {
        ui::setDialogs(&dialogs);
        button.show();
    }
    void TearDown() override { ui::setDialogs(nullptr); }
};

TEST_F(GuardTest, OutOfMemoryEndsTheHandlerWithTheErrorBox) {
    QObject::connect(&button, &QPushButton::clicked, &greedy,
                     ui::guardedHandler(&greedy, &Greedy::run));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(greedy.steps, 1) << "the step before the failure stays done";
    EXPECT_EQ(dialogs.take(), QStringList{"error: " + testutil::q("Няма достатъчно памет.")});
    // The program goes on: the next click runs the handler again.
    greedy.wanted = 16;
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(greedy.steps, 3);
    EXPECT_EQ(dialogs.take(), QStringList{});
}

TEST_F(GuardTest, PlatformFailureShowsItsMessageWithTheFullStop) {
    QObject::connect(&button, &QPushButton::clicked, &greedy,
                     ui::guardedHandler(&greedy, &Greedy::fail));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(greedy.steps, 1);
    EXPECT_EQ(
        dialogs.take(),
        QStringList{q("error: Cannot open file \"/x/words.DBT\". No such file or directory.")});
}

} // namespace
