#pragma once
// Speech for the windows: says English texts without holding up the keyboard,
// tells the learner once when it cannot, and suggests transcriptions.
#include "tools/Narrator.h"
#include "tools/Playback.h"
#include "tools/Speech.h"
#include "tools/Transcription.h"

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The speak key of the drill window and the editor, and the editor's key that
// fills the transcription of the current row. No other handler uses them.
inline constexpr Qt::Key kSpeakKey = Qt::Key_F5;
inline constexpr Qt::Key kTranscribeKey = Qt::Key_F6;

class Speaker : public QObject {
    Q_OBJECT
public:
    Speaker();
    ~Speaker() override;

    // Says the CP1251 English text (its spokenStart) in place of whatever is
    // being said, and returns while the speech is still being made. When
    // speech is not available (no espeak-ng data, no sound device) the first
    // attempt of the run says why in a message; later ones stay quiet.
    void say(std::string_view english);
    void stop();
    // The spoken start of the text asked for last, whether or not it could be heard.
    const std::string& lastSaid() const { return lastSaid_; }

    // True when transcriptions can be suggested; else a message says why
    // (espeak-ng's data is missing), each time it is asked.
    bool canTranscribe();
    tools::Transcriber& transcriber() { return transcriber_; }

protected:
    // Every key pressed in any window, but the speak key, stops the speech.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tellOnce(std::string_view message);

    tools::Speech speech_;
    tools::Transcriber transcriber_{speech_};
    tools::Playback playback_;
    tools::Narrator narrator_{speech_, playback_};
    bool soundTried_ = false;
    bool told_ = false;
    std::string lastSaid_;
};

} // namespace ui
