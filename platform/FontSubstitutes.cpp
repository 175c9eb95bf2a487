/*
 * Registers Qt font substitutions so that the Windows Mincho, Gothic and Lucida Sans Unicode face
 * names, in full-width, mixed and Latin spellings, resolve to the IPA P faces and DejaVu Sans.
 */
#include "platform/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace mivo {

void installFontSubstitutes()
{
    const QString mincho = QStringLiteral("IPAPMincho");
    const QString gothic = QStringLiteral("IPAPGothic");
    const QString dejavu = QStringLiteral("DejaVu Sans");
    // Each rule holds a reference to one of the three local strings above, which outlive the loop
    // that reads the rules.
    const struct {
        const char16_t *requested;
        const QString &actual;
    } rules[] = {
        {u"ＭＳ Ｐ明朝", mincho},  {u"MS P明朝", mincho},     {u"MS PMincho", mincho},
        {u"ＭＳ 明朝", mincho},    {u"MS Mincho", mincho},    {u"ＭＳ Ｐゴシック", gothic},
        {u"MS Pゴシック", gothic}, {u"MS PGothic", gothic},   {u"ＭＳ ゴシック", gothic},
        {u"MS Gothic", gothic},    {u"Lucida Sans Unicode", dejavu},
    };
    for (const auto &rule : rules)
        QFont::insertSubstitution(QString::fromUtf16(rule.requested), rule.actual);
}

} // namespace mivo
