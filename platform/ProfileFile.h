#pragma once

#include "platform/FileIo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace mivo {

// The profile (INI) file format of the settings and printer registration files, in code page
// 932 with CR LF line ends written; CR LF, LF and a CR alone each end a line on reading:
// - "[name]" opens a section, "key=value" sets a key; section and key names match without
//   regard to case and to blanks and tabs around them; the first matching key wins.
// - Reading drops blanks and tabs around a value, then one matching pair of double or single
//   quotes, and keeps at most kMaxValueLength characters. Integers are decimal, or hexadecimal
//   after "0x" or "$"; anything else reads as the caller's default.
// - Writing replaces the key's line, or adds the key after the last non-empty line of its
//   section, or adds the section at the end of the file. Every other line keeps its bytes.
//   A CR or LF in a value is written as a blank, so no value can add a line of its own.
// - A missing file reads as empty; a write creates it. A file that cannot be read (or is no
//   regular file, or is too large, see FileIo) raises EInOutError naming it, on reading and on
//   writing: a writer must not replace what it could not read.
// Each write rewrites the whole file atomically (FileIo), so a failed write loses nothing.
class ProfileFile {
public:
    explicit ProfileFile(QString path, FileIo::WriteDevice writeDevice = {});

    const QString &path() const { return m_path; }

    using KeyValues = QList<std::pair<QString, QString>>;

    // The file as it is now; empty when it is missing.
    QByteArray load() const;

    QString readString(QStringView section, QStringView key, const QString &defaultValue) const;
    int readInteger(QStringView section, QStringView key, int defaultValue) const;
    // Each raises EInOutError naming the file when the file cannot be read back or written;
    // the file is then unchanged.
    void writeString(QStringView section, QStringView key, QStringView value);
    // Writes the keys in their order into one section with one replacement of the file: the
    // file holds all of them or, when the write fails, none.
    void writeStrings(QStringView section, const KeyValues &keyValues);

    // The same rules on content already loaded, for callers that read many keys at once.
    static QString stringIn(const QByteArray &content, QStringView section, QStringView key,
                            const QString &defaultValue);
    static int integerIn(const QByteArray &content, QStringView section, QStringView key, int defaultValue);
    static QByteArray withValue(const QByteArray &content, QStringView section, QStringView key,
                                QStringView value);

    static constexpr qsizetype kMaxValueLength = 2047;

private:
    QString m_path;
    FileIo::WriteDevice m_writeDevice;
};

} // namespace mivo
