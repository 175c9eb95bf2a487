/*
 * Checks the start directory's first sender profile and the feed's section of the printer
 * registration for what a first print needs, and turns the steps found into a numbered message.
 * The sender step rests only on the profile file existing, while the printer and position steps
 * rest on keys in the registration.
 */
#include "session/StartGuide.h"

#include "platform/Exceptions.h"
#include "platform/ProfileFile.h"
#include "print/PrinterRegistration.h"
#include "shipment/SenderProfiles.h"

#include <QFileInfo>
#include <QStringList>

namespace mivo {

using namespace Qt::StringLiterals;

std::vector<StartGuide::Step> StartGuide::missing(const QString &startDir, const QString &feed)
{
    std::vector<Step> steps;
    // Only tab 0's profile counts; profiles saved under other tabs do not satisfy this step.
    if (!QFileInfo::exists(SenderProfiles::path(startDir, 0)))
        steps.push_back(Step::Sender);
    QByteArray registration;
    try {
        registration = ProfileFile(PrinterRegistration::path(startDir)).load();
    } catch (const Exception &) {
        // If the registration cannot be read, at most the sender step is returned.
        return steps;
    }
    // A key that is missing and one that is blank both count as absent.
    const auto absent = [&](QStringView key) { return ProfileFile::stringIn(registration, feed, key, QString()).isEmpty(); };
    // Either the printer's name or its index is enough for it to count as registered.
    const bool printer = absent(u"PrnName") && absent(u"PrnNoIndex");
    if (printer)
        steps.push_back(Step::Printer);
    // Registering a printer stores the offsets as they were: a new printer still wants them set.
    if (printer || absent(u"mivoPrn_Top") || absent(u"mivoPrn_Left"))
        steps.push_back(Step::Position);
    return steps;
}

QString StartGuide::message(const std::vector<Step> &steps)
{
    QStringList lines{u"送り状を印刷する前に、次の準備をして下さい。"_s, QString()};
    int number = 0;
    for (Step step : steps) {
        QString text;
        switch (step) {
        case Step::Sender:
            text = u"ご依頼主: 「ご依頼主」の欄に郵便番号・おところ・おなまえ・でんわを入れ、「ご依頼主登録」の"
                   "ボタンで保存します (依頼主1〜10 のタブごとに保存できます)。"_s;
            break;
        case Step::Printer:
            text = u"プリンタ: 用紙の差し方 (「手差し」または「連続(４インチ)」) を選び、「セットするプリンタを登録」"
                   "で送り状を入れるプリンタを選びます。"_s;
            break;
        case Step::Position:
            text = u"印刷位置: F5「印刷確認」の「位置合わせ用紙」を印刷し、ずれた分を「余白調整」で合わせます "
                   "(単位はプリンタのドットです)。"_s;
            break;
        }
        // Steps are numbered from 1 in the order given, so an empty list yields only the heading
        // and a blank line.
        lines.append(u"%1. %2"_s.arg(++number).arg(text));
    }
    return lines.join(u'\n');
}

} // namespace mivo
