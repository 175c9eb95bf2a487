#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace mivo {

// Lines of the program's text files, on their bytes. CR and LF are below 0x40 and so never the
// trail byte of a code page 932 character: a line end found on the bytes cannot split one.
class TextLines {
public:
    // Which bytes end a line.
    enum class Ends {
        // LF, with or without a CR before it (the sender files; a CR elsewhere is the
        // reader's business).
        Lf,
        // CR LF, LF, or a CR alone (the profile files, as the platform they come from reads
        // them).
        CrLfOrCr,
    };

    struct Line {
        qsizetype begin = 0;
        qsizetype end = 0;   // content end, without the line end
        qsizetype next = 0;  // where the following line begins
        bool terminated = false;
    };

    // The line that begins at pos; false at the end of content.
    static bool next(QByteArrayView content, qsizetype pos, Ends ends, Line &line);

    // text as one line in code page 932 followed by CR LF. A CR or LF inside text is written
    // as a blank, so that no value can add a line (a key, a section, a sender field) of its own.
    static QByteArray encodedLine(QStringView text);
};

} // namespace mivo
