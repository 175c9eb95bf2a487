#include "formats/Csv.h"

#include "platform/Cp932Codec.h"

namespace mivo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The line (from 1) of position pos, with the line ends the parser knows: CR LF, LF, lone CR.
template <typename View>
qsizetype lineAt(View text, qsizetype pos)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < pos && i < text.size(); ++i) {
        const auto c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// The offset of the first byte that breaks UTF-8, or -1. Strict: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut off at the end.
qsizetype firstBadUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return i;
        }
        i += length;
    }
    return -1;
}

} // namespace

QString Csv::encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom:
        return QStringLiteral("UTF-8 with BOM");
    case Encoding::Cp932:
        return QStringLiteral("CP932");
    }
    return {};
}

Csv::Decoded Csv::decode(QByteArrayView bytes)
{
    Decoded out;
    // Spreadsheets offer "Unicode text" too: say what it is rather than "neither".
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        out.error = QStringLiteral("line 1: UTF-16 is not read; save the list as UTF-8 or code page 932 (Shift_JIS)");
        out.japaneseError = QStringLiteral("UTF-16 のファイルは読めません。UTF-8 か Shift_JIS (コードページ 932) で保存してください");
        return out;
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = bom ? bytes.sliced(3) : bytes;
    const qsizetype badUtf8 = firstBadUtf8(body);
    if (badUtf8 < 0) {
        out.text = QString::fromUtf8(body);
        out.encoding = bom ? Encoding::Utf8Bom : Encoding::Utf8;
        return out;
    }
    const qsizetype utf8Line = lineAt(body, badUtf8);
    if (bom) {
        out.error = QStringLiteral("line %1: not UTF-8, although the file starts with a UTF-8 byte order mark").arg(utf8Line);
        out.japaneseError = QStringLiteral("ファイルの%1行目: UTF-8 の BOM で始まるのに、UTF-8 ではありません").arg(utf8Line);
        return out;
    }
    // The codec reads what is no character as U+FFFD, which code page 932 itself never yields.
    // It never swallows an ASCII byte into a bad pair, so the line ends stay where they were.
    QString text = Cp932Codec::decode(bytes);
    const qsizetype bad = text.indexOf(QChar(kReplacement));
    if (bad >= 0) {
        const qsizetype cp932Line = lineAt(QStringView(text), bad);
        out.error = QStringLiteral("neither UTF-8 (line %1) nor code page 932 (line %2)").arg(utf8Line).arg(cp932Line);
        out.japaneseError = QStringLiteral("UTF-8 としても Shift_JIS としても読めない文字があります (UTF-8 ではファイルの%1行目、Shift_JIS では%2行目)")
                                .arg(utf8Line)
                                .arg(cp932Line);
        return out;
    }
    out.text = std::move(text);
    out.encoding = Encoding::Cp932;
    return out;
}

Csv::Csv(QStringView text, qsizetype maxFieldLength, qsizetype maxFields, QChar separator)
    : m_text(text), m_maxFieldLength(maxFieldLength), m_maxFields(maxFields), m_separator(separator)
{
}

QChar Csv::detectSeparator(QStringView text)
{
    qsizetype tabs = 0, commas = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            break;
        tabs += c == u'\t';
        commas += c == u',';
    }
    return tabs > commas ? QChar(u'\t') : QChar(u',');
}

bool Csv::takeLineEnd()
{
    const qsizetype n = m_text.size();
    if (m_pos < n && m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < n && m_text[m_pos] == u'\n')
            ++m_pos;
        ++m_line;
        return true;
    }
    if (m_pos < n && m_text[m_pos] == u'\n') {
        ++m_pos;
        ++m_line;
        return true;
    }
    return false;
}

bool Csv::next(Record &record)
{
    const QStringView text = m_text;
    const qsizetype n = text.size();
    qsizetype &i = m_pos;
    record = Record();
    if (i >= n || !m_error.isEmpty())
        return false;
    record.line = m_line;
    qsizetype fieldNumber = 0;
    // The first fault of a record is the one it reports.
    const auto refuse = [&record](QString english, QString japanese) {
        if (!record.error.isEmpty())
            return;
        record.error = std::move(english);
        record.japaneseError = std::move(japanese);
    };
    for (;;) {
        QString field;
        ++fieldNumber;
        // Past the cap a field is still read, so the record ends where it should, but not kept.
        bool dropped = fieldNumber > m_maxFields;
        if (dropped)
            refuse(QStringLiteral("more than %1 fields").arg(m_maxFields), QStringLiteral("列が%1を超えています").arg(m_maxFields));
        const auto append = [&](QChar c) {
            if (c == QChar(u'\0'))
                refuse(QStringLiteral("field %1 holds a NUL character").arg(fieldNumber),
                       QStringLiteral("%1列目に NUL 文字があります").arg(fieldNumber));
            if (dropped)
                return;
            if (field.size() >= m_maxFieldLength) {
                dropped = true;
                field.clear();
                refuse(QStringLiteral("field %1 is longer than %2 characters").arg(fieldNumber).arg(m_maxFieldLength),
                       QStringLiteral("%1列目が%2文字を超えています").arg(fieldNumber).arg(m_maxFieldLength));
                return;
            }
            field.append(c);
        };

        if (i < n && text[i] == u'"') {
            const qsizetype openLine = m_line;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i];
                if (c == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        append(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (c == u'\r' || c == u'\n') {
                    // Kept as written; only the count of lines needs the rule.
                    const qsizetype from = i;
                    takeLineEnd();
                    for (qsizetype k = from; k < i; ++k)
                        append(text[k]);
                    continue;
                }
                append(c);
                ++i;
            }
            if (!closed) {
                m_error = QStringLiteral("a quote opened in field %1 is never closed").arg(fieldNumber);
                m_japaneseError = QStringLiteral("%1列目で開いた引用符 (\") が閉じていません").arg(fieldNumber);
                m_errorLine = openLine;
                record = Record();
                return false;
            }
            // After the closing quote only a comma or a line end may follow; anything else
            // leaves the field's text in doubt, so the record is refused, not guessed.
            if (i < n && text[i] != m_separator && text[i] != u'\r' && text[i] != u'\n') {
                refuse(QStringLiteral("field %1 has text after its closing quote").arg(fieldNumber),
                       QStringLiteral("%1列目の閉じた引用符 (\") のあとに文字があります").arg(fieldNumber));
                while (i < n && text[i] != m_separator && text[i] != u'\r' && text[i] != u'\n')
                    ++i;
            }
        } else {
            // A quote inside an unquoted field is plain text: its meaning is not in doubt.
            while (i < n && text[i] != m_separator && text[i] != u'\r' && text[i] != u'\n') {
                append(text[i]);
                ++i;
            }
        }

        if (fieldNumber <= m_maxFields)
            record.fields.append(field);
        if (i < n && text[i] == m_separator) {
            ++i;
            continue;
        }
        record.lineCount = m_line - record.line + 1;
        takeLineEnd();
        return true;
    }
}

Csv::Parsed Csv::parse(QStringView text, qsizetype maxFieldLength, qsizetype maxFields, QChar separator)
{
    Parsed out;
    Csv reader(text, maxFieldLength, maxFields, separator);
    Record record;
    while (reader.next(record))
        out.records.push_back(std::move(record));
    out.error = reader.error();
    out.errorLine = reader.errorLine();
    return out;
}

} // namespace mivo
