/*
 * Maps sender tabs to profile files and converts between their bytes and the five sender fields.
 * load reads and parses the whole file before it assigns any field, and save formats the fields
 * and writes them atomically through FileIo. Every path goes through checkTab, so a tab outside
 * 0–9 raises EInOutError before any file is touched.
 */
#include "shipment/SenderProfiles.h"

#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/TextLines.h"

namespace mivo {

namespace {

void checkTab(int tab)
{
    if (tab < 0 || tab >= SenderProfiles::kCount)
        throw EInOutError(QStringLiteral("依頼主番号 %1 は範囲外です").arg(tab + 1));
}

} // namespace

QString SenderProfiles::fileName(int tab)
{
    checkTab(tab);
    // File numbers start at 0: tab 0 is my0.txt and tab 9 is my9.txt.
    return QStringLiteral("my%1.txt").arg(tab);
}

QString SenderProfiles::path(const QString &startDir, int tab)
{
    return startDir + u'/' + fileName(tab);
}

QStringList SenderProfiles::parse(const QByteArray &content)
{
    QStringList lines;
    TextLines::Line line;
    // Reading stops at five lines, so later lines are never decoded.
    for (qsizetype pos = 0; lines.size() < kLines && TextLines::next(content, pos, TextLines::Ends::Lf, line);
         pos = line.next) {
        QByteArray bytes(content.constData() + line.begin, line.end - line.begin);
        // Drops every CR in the line, both the one before LF and any stray one.
        bytes.replace('\r', QByteArrayView());
        lines << Cp932Codec::decode(bytes);
    }
    while (lines.size() < kLines)
        lines << QString();
    return lines;
}

QByteArray SenderProfiles::format(const QStringList &fields)
{
    QByteArray out;
    for (int i = 0; i < kLines; ++i)
        out += TextLines::encodedLine(fields.value(i));
    return out;
}

void SenderProfiles::load(const QString &startDir, int tab, TShipment &s)
{
    const QStringList lines = parse(FileIo::read(path(startDir, tab)));
    s.Edit_MyZip = lines[0];
    s.Edit_MyADD1 = lines[1];
    s.Edit_MyADD2 = lines[2];
    s.Edit_My = lines[3];
    s.Edit_MyTEL = lines[4];
}

void SenderProfiles::save(const QString &startDir, int tab, const TShipment &s, const FileIo::WriteDevice &writeDevice)
{
    const QByteArray content = format({s.Edit_MyZip, s.Edit_MyADD1, s.Edit_MyADD2, s.Edit_My, s.Edit_MyTEL});
    FileIo::writeAtomically(path(startDir, tab), content, writeDevice);
}

} // namespace mivo
