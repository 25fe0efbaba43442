#pragma once
// The five windows of the program, created at start-up in a fixed order and
// kept until the end.
#include "base/QuestionBase.h"

#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

class QLockFile;

class TFormChoice;
class TFormQ_A;
class TFormEditData;
class TFormFindData;
class TFormInternetBrowser;

extern TFormChoice* FormChoice;
extern TFormQ_A* FormQ_A;
extern TFormEditData* FormEditData;
extern TFormFindData* FormFindData;
extern TFormInternetBrowser* FormInternetBrowser;

namespace ui {

// The windowed program as its entry runs it: the application, Qt's own texts
// in Bulgarian, Qt's dialogs, the five windows, the main window shown and the
// event loop; the windows are destroyed at its end. `beforeWindows` runs once
// the application exists, before the first window is made (the start-up
// benchmark's probe).
int runWindows(char* argv0, const std::function<void()>& beforeWindows = {});

// words.DBT of the current directory, read on a thread of its own for the
// main window's creation handling; nothing when it was not there as the
// reading began. The program starts the reading as it starts (startReadingBase),
// before it connects to the display; this hands that reading over, or starts
// one now where none is waiting.
void startReadingBase();
std::future<std::optional<base::ReadBase>> startUpRead();

// The lock file that marks a base (its name as the open dialog holds it) as
// open in this copy of the program, and the base's short name.
struct BaseLockName {
    std::string name;
    QString path;
};
BaseLockName baseLockName(const std::string& fileName);
// The lock at `path`, tried: held when this copy now has it. Only a lock whose
// process is gone counts as stale. Trying writes the lock file through to the
// disk, which costs a start-up a wait of its own, so the program tries the
// start-up base's lock on a thread as it starts (startLockingBase); this takes
// that lock for `path`, or tries one now.
void startLockingBase();
std::unique_ptr<QLockFile> triedBaseLock(const QString& path);

// Creates the windows in their order; each one's creation handling runs as it
// is created.
void createForms();
void destroyForms();

// Settings the embedded web view needs before the application object exists.
void prepareWebEngine();

// Qt's own texts (the standard buttons, the open dialog) in Bulgarian, from
// Qt's translation qtbase_bg.qm in Qt's translations folder, under any system
// locale, and Qt's default locale Bulgarian. Once the application object
// exists and before the web engine starts; false when the translation is
// missing.
bool loadQtTranslation();

} // namespace ui
