/*
 * Sends every modal box through one static entry, show. It first runs the before-show hook, then
 * asks the installed presenter or, when there is none, prints the box to standard error with the
 * answer it assumes. The presenter and the hook live in file-level globals, and the static setters
 * replace them.
 */
#include "platform/MessageBox.h"

#include <QScopeGuard>

#include <cstdio>
#include <utility>

namespace mivo {

namespace {
MessageBox::Presenter g_presenter;
std::function<void()> g_beforeShow;

QString answerName(MessageBox::Answer answer)
{
    switch (answer) {
    case MessageBox::Answer::Yes: return QStringLiteral("はい");
    case MessageBox::Answer::No: return QStringLiteral("いいえ");
    case MessageBox::Answer::Ok: return QStringLiteral("OK");
    case MessageBox::Answer::Closed: break;
    }
    return QStringLiteral("closed");
}
} // namespace

QString MessageBox::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Question: return QStringLiteral("question");
    case Kind::Notice: return QStringLiteral("notice");
    case Kind::QuestionDefaultNo: return QStringLiteral("question (default no)");
    case Kind::Error: break;
    }
    return QStringLiteral("error");
}

MessageBox::Answer MessageBox::show(Kind kind, const QString &text)
{
    // A box raised while the window brings itself up to date must not start another round.
    static bool updating = false;
    if (g_beforeShow && !updating) {
        updating = true;
        const auto done = qScopeGuard([] { updating = false; });
        g_beforeShow();
    }
    if (g_presenter)
        return g_presenter(kind, text);
    // Without a window nobody can confirm anything, but a person reading the output learns
    // what the program wanted to say.
    const Answer answer = kind == Kind::Question || kind == Kind::QuestionDefaultNo ? Answer::Closed : Answer::Ok;
    std::fprintf(stderr, "%s [%s] %s (%s)\n", qPrintable(title()), qPrintable(kindName(kind)),
                 qPrintable(text), qPrintable(answerName(answer)));
    return answer;
}

MessageBox::Answer MessageBox::question(const QString &text) { return show(Kind::Question, text); }
MessageBox::Answer MessageBox::questionDefaultNo(const QString &text) { return show(Kind::QuestionDefaultNo, text); }
void MessageBox::notice(const QString &text) { show(Kind::Notice, text); }
void MessageBox::error(const QString &text) { show(Kind::Error, text); }
MessageBox::Presenter MessageBox::setPresenter(Presenter presenter)
{
    // The previous presenter comes back, empty if none was installed, so a second call can put it
    // back.
    return std::exchange(g_presenter, std::move(presenter));
}
void MessageBox::setBeforeShow(std::function<void()> beforeShow) { g_beforeShow = std::move(beforeShow); }

} // namespace mivo
