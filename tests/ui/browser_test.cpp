#include "FormsFixture.h"
#include "LoopbackServer.h"

#include "ui/InternetBrowser.h"

#include <QAction>
#include <QTimer>
#include <QWebEngineView>

#include <sys/stat.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

class BrowserTest : public testutil::FormsTest {
protected:
    testutil::TempDir other;
    std::string base = cp("cat\tкотка & <b>\t\r\n</TEXTAREA><b>bold</b>\t\"q\"\r\n");

    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), base);
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        dialogs.take();
    }
    void address(const std::string& folder, const std::string& prefix) {
        writeBytes(folder + "/AddressSend.TXT", prefix + "\r\n");
    }
    // Loads another file, which offers the loaded base for sending first.
    void loadOther() {
        writeBytes(other.file("next.DBT"), "next\r\n");
        dialogs.openAnswers.push_back(QString::fromStdString(other.file("next.DBT")));
        FormChoice->FileLoad->trigger();
    }
};

TEST_F(BrowserTest, WithoutAddressFileNothingIsShownOrWritten) {
    loadOther();
    EXPECT_FALSE(std::filesystem::exists(other.file("W.HTM")));
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "next");
}

TEST_F(BrowserTest, TheFormIsPostedInWindows1251AndTheWindowClosesItself) {
    testutil::LoopbackServer server;
    address(other.path(), "http://127.0.0.1:" + std::to_string(server.port()) + "/upload/");
    QElapsedTimer timer;
    timer.start();
    // The page is on screen after its first navigation; then the form is sent.
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(
            testutil::waitUntil([] { return FormInternetBrowser->NavigateCount == 1; }, 20000));
        EXPECT_TRUE(FormInternetBrowser->isVisible());
        EXPECT_TRUE(FormInternetBrowser->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(FormInternetBrowser->windowTitle(), "words.DBT");
        FormInternetBrowser->WebBrowser2->page()->runJavaScript("document.forms[0].submit();");
    });
    loadOther();
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_FALSE(FormInternetBrowser->isVisible());
    EXPECT_EQ(FormInternetBrowser->NavigateCount, 2);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "next")
        << "the load goes on after the window";

    ASSERT_EQ(server.requests.size(), 1u);
    const auto& post = server.requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/upload/words.DBT");
    EXPECT_EQ(testutil::formField(post.body, "NAME").toStdString(), "words.DBT");
    // The text area's content as the browser submits it: its line ends are
    // CR LF, and the closing tag stands on a line of its own.
    const std::string lines = cp("cat\tкотка & <b>\t\r\n</TEXTAREA><b>bold</b>\t\"q\"\r\n");
    EXPECT_EQ(testutil::formField(post.body, "TEXT").toStdString(),
              "TEXT=" + lines + "\r\nzuno ke\r\n" + lines);
    EXPECT_TRUE(std::filesystem::exists(other.file("W.HTM")));
}

TEST_F(BrowserTest, AnAsciiOnlyBaseStillPostsCyrillicTypedInto) {
    writeBytes(file("words.DBT"), "plain\r\n");
    FormChoice->QuestionLines.loadFromFile(file("words.DBT"));
    testutil::LoopbackServer server;
    address(other.path(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(
            testutil::waitUntil([] { return FormInternetBrowser->NavigateCount == 1; }, 20000));
        FormInternetBrowser->WebBrowser2->page()->runJavaScript(
            QStringLiteral("document.forms[0].TEXT.value = 'жълт'; document.forms[0].submit();"));
    });
    loadOther();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(testutil::formField(server.requests[0].body, "TEXT").toStdString(), cp("жълт"));
}

TEST_F(BrowserTest, NoContentAndRefusedConnectionsStillCloseTheWindow) {
    for (int status : {204, 0}) {
        SCOPED_TRACE(status);
        std::unique_ptr<testutil::LoopbackServer> server;
        quint16 port = 0;
        if (status) {
            server = std::make_unique<testutil::LoopbackServer>(status);
            port = server->port();
        } else {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort(); // closed again: nothing listens there
        }
        address(home.path(), "http://127.0.0.1:" + std::to_string(port) + "/");
        QDir::setCurrent(QString::fromStdString(home.path()));
        restart();
        QTimer::singleShot(0, [] {
            EXPECT_TRUE(
                testutil::waitUntil([] { return FormInternetBrowser->NavigateCount == 1; }, 20000));
            FormInternetBrowser->WebBrowser2->page()->runJavaScript("document.forms[0].submit();");
        });
        FormChoice->close();
        EXPECT_FALSE(FormInternetBrowser->isVisible());
        EXPECT_EQ(FormInternetBrowser->NavigateCount, 2);
        if (server) {
            EXPECT_EQ(server->requests.size(), 1u);
        }
    }
}

TEST_F(BrowserTest, UnreadableAddressFileEndsTheLoadBeforeTheNewFile) {
    address(other.path(), "http://127.0.0.1:1/");
    ::chmod(other.file("AddressSend.TXT").c_str(), 0);
    {
        testutil::Unprivileged nobody;
        loadOther();
    }
    const QStringList shown = dialogs.take();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], "error: Cannot open file \"" +
                            QString::fromStdString(other.file("AddressSend.TXT")) +
                            "\". Permission denied.");
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "cat");
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, "words.DBT");
    EXPECT_FALSE(FormInternetBrowser->isVisible());
}

TEST_F(BrowserTest, UnwritablePageAtCloseIsReportedAndTheProgramStillEnds) {
    address(home.path(), "http://127.0.0.1:1/");
    ::chmod(home.path().c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        FormChoice->close();
    }
    ::chmod(home.path().c_str(), 0777);
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains("POSITION.PO"));
    EXPECT_EQ(shown[1], "error: Cannot create file \"" + QString::fromStdString(file("W.HTM")) +
                            "\". Permission denied.");
    EXPECT_FALSE(FormChoice->isVisible());
    EXPECT_FALSE(FormInternetBrowser->isVisible());
}

} // namespace
