#pragma once

#include <QByteArray>
#include <QString>

namespace mivo {

// File names as the system keeps them: bytes, which are UTF-8 on a Linux desktop but need not
// be (a folder unpacked from a Windows archive keeps its Shift_JIS names). Qt decodes such
// bytes to U+FFFD and encodes U+FFFD back as UTF-8, which reaches another file, and two names
// can become one. This pair is lossless: a byte that is no part of valid UTF-8 becomes a lone
// surrogate U+DC80..U+DCFF, which no decoded UTF-8 text contains, and goes back to that byte.
// Every name the program hands to the system goes through toNativeName.
QString fromNativeName(const QByteArray &name);
QByteArray toNativeName(const QString &name);

// The process's current directory, read without Qt's lossy decoding; empty if it cannot be
// read (it was removed, or its path is too long).
QString currentDirectoryName();

} // namespace mivo
