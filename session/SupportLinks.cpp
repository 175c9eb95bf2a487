/*
 * Builds the support addresses and their notices, and hands the mail or web address to ShellOpen.
 * When nothing opens it, a notice shows the plain address instead.
 */
#include "session/SupportLinks.h"

#include "session/ShellOpen.h"
#include "platform/MessageBox.h"

namespace mivo {

QString SupportLinks::mailAddress()
{
    return QStringLiteral("support@mivo.example.jp");
}

QString SupportLinks::webPage()
{
    return QStringLiteral("https://www.mivo.example.jp/");
}

QString SupportLinks::mailUrl()
{
    // The subject is not percent-encoded here.
    return QStringLiteral("mailto:") + mailAddress() + QStringLiteral("?") + QStringLiteral("subject=mivoへの問い合わせ&")
        + QStringLiteral("cc=&") + QStringLiteral("bcc=&");
}

QString SupportLinks::noMailProgramNotice()
{
    return QStringLiteral("メールソフトを開けませんでした。\nお問い合わせは次のアドレスへメールでお送りください。\n\n")
        + mailAddress();
}

QString SupportLinks::noBrowserNotice()
{
    return QStringLiteral("ブラウザを開けませんでした。\n次のアドレスをブラウザで開いてください。\n\n") + webPage();
}

void SupportLinks::BitBtn_SendMailClick()
{
    // A false answer covers both a missing opener and a desktop with no handler for mailto.
    if (!ShellOpen::open(mailUrl()))
        MessageBox::notice(noMailProgramNotice());
}

void SupportLinks::BitBtn_WebHelpClick()
{
    if (!ShellOpen::open(webPage()))
        MessageBox::notice(noBrowserNotice());
}

} // namespace mivo
