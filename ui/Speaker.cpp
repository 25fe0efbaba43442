#include "ui/Speaker.h"

#include "base/Cp1251.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "ui/Dialogs.h"
#include "ui/TextCodec.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ui {

Speaker::Speaker() {
    QCoreApplication::instance()->installEventFilter(this);
}

Speaker::~Speaker() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void Speaker::say(std::string_view english) {
    narrator_.stop();
    lastSaid_ = tools::spokenStart(english);
    if (base::trim(lastSaid_).empty()) return;
    if (!speech_.ready()) {
        tellOnce(msg::kNoSpeechData);
        return;
    }
    // The device is looked for once; without one the program goes on silent.
    if (!soundTried_) {
        soundTried_ = true;
        playback_.open(speech_.sampleRate());
    }
    if (!playback_.isOpen()) {
        tellOnce(msg::kNoSoundDevice);
        return;
    }
    narrator_.say(base::cp1251ToUtf8(lastSaid_));
}

void Speaker::stop() {
    narrator_.stop();
}

bool Speaker::canTranscribe() {
    if (transcriber_.ready()) return true;
    dialogs().message(qs(msg::kNoTranscriptionData));
    return false;
}

void Speaker::tellOnce(std::string_view message) {
    if (told_) return;
    told_ = true;
    dialogs().message(qs(message));
}

bool Speaker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control ||
                              key == Qt::Key_Alt || key == Qt::Key_Meta;
        if (key != kSpeakKey && !modifier) narrator_.stop();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
