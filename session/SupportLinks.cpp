#include "session/SupportLinks.h"

#include "session/ShellOpen.h"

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
    return QStringLiteral("mailto:") + mailAddress() + QStringLiteral("?") + QStringLiteral("subject=mivoへの問い合わせ&")
        + QStringLiteral("cc=&") + QStringLiteral("bcc=&");
}

void SupportLinks::BitBtn_SendMailClick()
{
    ShellOpen::open(mailUrl());
}

void SupportLinks::BitBtn_WebHelpClick()
{
    ShellOpen::open(webPage());
}

} // namespace mivo
