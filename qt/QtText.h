#pragma once

#include "platform/core/Text.h"

#include <QDir>
#include <QString>

namespace orv {

// The program keeps its texts and paths in Windows-1252; Qt keeps them as Unicode.
inline QString fromCp1252(const Bytes& text) {
    return QString::fromStdString(cp1252ToUtf8(text));
}
// A character the code page cannot hold becomes "?".
inline Bytes toCp1252(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

// A path in the platform's form, as the program hands it to the file layer, and back.
inline Bytes nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}
inline QString fromNativePath(const Bytes& path) {
    return QString::fromStdString(path);
}

} // namespace orv
