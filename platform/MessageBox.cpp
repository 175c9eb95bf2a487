#include "platform/MessageBox.h"

namespace mivo {

namespace {
MessageBox::Presenter g_presenter;
std::optional<MessageBox::Answer> g_nextAnswer;
QString g_lastText;
int g_shownCount = 0;
} // namespace

MessageBox::Answer MessageBox::show(Kind kind, const QString &text)
{
    g_lastText = text;
    ++g_shownCount;
    if (g_nextAnswer) {
        const Answer answer = *g_nextAnswer;
        g_nextAnswer.reset();
        return answer;
    }
    // Without a window nobody can confirm anything.
    return g_presenter ? g_presenter(kind, text) : Answer::Closed;
}

MessageBox::Answer MessageBox::question(const QString &text) { return show(Kind::Question, text); }
void MessageBox::notice(const QString &text) { show(Kind::Notice, text); }
void MessageBox::error(const QString &text) { show(Kind::Error, text); }
void MessageBox::setPresenter(Presenter presenter) { g_presenter = std::move(presenter); }
void MessageBox::setNextAnswer(Answer answer) { g_nextAnswer = answer; }
QString MessageBox::lastText() { return g_lastText; }
int MessageBox::shownCount() { return g_shownCount; }

} // namespace mivo
