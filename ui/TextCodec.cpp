#include "ui/TextCodec.h"

#include "base/Cp1251.h"

#include <QFile>

namespace ui {

QString toQt(std::string_view cp1251) {
    QString out;
    out.reserve(static_cast<qsizetype>(cp1251.size()));
    for (char ch : cp1251)
        out += QChar(static_cast<char16_t>(base::cp1251ToUnicode(static_cast<unsigned char>(ch))));
    return out;
}

std::string fromQt(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        out += base::unicodeToCp1251(ch.unicode());
    }
    return out;
}

QString pathToQt(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string pathFromQt(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace ui
