#include "ui/Forms.h"

#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/EditData.h"
#include "ui/FindData.h"
#include "ui/InternetBrowser.h"
#include "ui/Q_A.h"
#include "ui/Style.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTranslator>

#include "base/Files.h"

#include <cstdlib>
#include <unistd.h>
#include <utility>

TFormChoice* FormChoice = nullptr;
TFormQ_A* FormQ_A = nullptr;
TFormEditData* FormEditData = nullptr;
TFormFindData* FormFindData = nullptr;
TFormInternetBrowser* FormInternetBrowser = nullptr;

namespace ui {

namespace {

std::future<std::optional<base::ReadBase>> startRead;
std::future<std::unique_ptr<QLockFile>> startLock;
QString startLockPath;

std::unique_ptr<QLockFile> tryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    lock->tryLock(0);
    return lock;
}

std::future<std::optional<base::ReadBase>> readBaseAhead() {
    return std::async(std::launch::async, []() -> std::optional<base::ReadBase> {
        if (!base::fileExists("words.DBT")) return std::nullopt;
        return base::readBase("words.DBT");
    });
}

} // namespace

void startReadingBase() {
    if (!startRead.valid()) startRead = readBaseAhead();
}

std::future<std::optional<base::ReadBase>> startUpRead() {
    return startRead.valid() ? std::exchange(startRead, {}) : readBaseAhead();
}

BaseLockName baseLockName(const std::string& fileName) {
    const std::string base = base::fullPath(base::resolveName(fileName));
    const std::string folder = base::folderOf(base);
    std::string name = base.substr(folder.size() + (folder == "/" ? 0 : 1));
    const QString path = pathToQt(base::joinPath(folder, "." + name + ".lock"));
    return {std::move(name), path};
}

void startLockingBase() {
    if (startLock.valid() || !base::fileExists("words.DBT")) return;
    startLockPath = baseLockName("words.DBT").path;
    startLock = std::async(std::launch::async, tryLock, startLockPath);
}

std::unique_ptr<QLockFile> triedBaseLock(const QString& path) {
    if (startLock.valid()) {
        auto tried = std::exchange(startLock, {}).get();
        if (startLockPath == path) return tried;
    }
    return tryLock(path);
}

int runWindows(char* argv0, const std::function<void()>& beforeWindows) {
    // The environment is set before any thread runs: setenv is not safe beside
    // a thread that reads it.
    prepareWebEngine();
    // A large base takes longer to read than the application takes to start.
    startReadingBase();
    FontStart fonts;
    // Only the program's name reaches Qt, whose own options would load plugins
    // or style sheets from where they name.
    int qtArgc = 1;
    char* qtArgv[] = {argv0, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Torvik"));
    // The menu entry org.torvik.torvik.desktop: X11 matches the window to it by
    // the class (the application name), Wayland by this name.
    QApplication::setDesktopFileName(QStringLiteral("org.torvik.torvik"));
    // The lock's file names the application, which is named by now.
    startLockingBase();
    // The style starts reading the icon theme, which the first window needs.
    installStyle();
    loadQtTranslation();
    QtDialogs realDialogs;
    setDialogs(&realDialogs);
    if (beforeWindows) beforeWindows();
    fonts.wait();
    createForms();
    FormChoice->show();
    const int rc = QApplication::exec();
    destroyForms();
    setDialogs(nullptr);
    return rc;
}

void createForms() {
    installStyle();
    FormChoice = new TFormChoice;
    // A lock tried at the start that the main window did not take (its base
    // could not be read) is let go.
    if (startLock.valid()) std::exchange(startLock, {}).get().reset();
    FormQ_A = new TFormQ_A;
    FormEditData = new TFormEditData;
    FormFindData = new TFormFindData;
    FormInternetBrowser = new TFormInternetBrowser;
    waitForIconTheme();
}

void destroyForms() {
    delete FormInternetBrowser;
    delete FormFindData;
    delete FormEditData;
    delete FormQ_A;
    delete FormChoice;
    FormInternetBrowser = nullptr;
    FormFindData = nullptr;
    FormEditData = nullptr;
    FormQ_A = nullptr;
    FormChoice = nullptr;
}

bool loadQtTranslation() {
    // Qt's formats (sizes, dates, the file types' names) and the web engine's
    // own texts follow the default locale: Bulgarian, whatever the system's.
    // The history's date separators come from the C library, not from here.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    static QTranslator* loaded = nullptr;
    if (loaded) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_bg"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    loaded = translator;
    return true;
}

void prepareWebEngine() {
    // The engine's sandbox refuses to run as root; learners are not root and
    // keep it.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/runtime-" + QString::number(::getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir).constData(), 1);
    }
}

} // namespace ui
