#pragma once
// The one crossing between the core's CP1251 byte strings and Qt's strings.
#include <QString>

#include <string>
#include <string_view>

namespace ui {

QString toQt(std::string_view cp1251);
// A character that CP1251 cannot hold becomes '?'.
std::string fromQt(const QString& text);

// The program's own texts (base/Messages.h) are UTF-8.
inline QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Native file paths.
QString pathToQt(const std::string& path);
std::string pathFromQt(const QString& path);

} // namespace ui
