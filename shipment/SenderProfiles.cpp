#include "shipment/SenderProfiles.h"

#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"

#include <cstring>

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
    return QStringLiteral("my%1.txt").arg(tab);
}

QString SenderProfiles::path(const QString &startDir, int tab)
{
    return startDir + u'/' + fileName(tab);
}

QStringList SenderProfiles::parse(const QByteArray &content)
{
    QStringList lines;
    const char *data = content.constData();
    qsizetype pos = 0;
    while (lines.size() < kLines && pos < content.size()) {
        const void *lf = std::memchr(data + pos, '\n', size_t(content.size() - pos));
        const qsizetype end = lf ? static_cast<const char *>(lf) - data : content.size();
        QByteArray line(data + pos, end - pos);
        // CR is below 0x40 and so never the trail byte of a character: dropping it on the
        // bytes cannot split one.
        line.replace('\r', QByteArrayView());
        lines << Cp932Codec::decode(line);
        pos = lf ? end + 1 : content.size();
    }
    while (lines.size() < kLines)
        lines << QString();
    return lines;
}

QByteArray SenderProfiles::format(const QStringList &fields)
{
    QByteArray out;
    for (int i = 0; i < kLines; ++i) {
        QString field = fields.value(i);
        field.replace(u'\r', u' ');
        field.replace(u'\n', u' ');
        out += Cp932Codec::encode(field) + "\r\n";
    }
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
