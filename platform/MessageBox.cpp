#include "platform/MessageBox.h"

#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>

namespace mivo {

namespace {
MessageBox::Presenter g_presenter;
MessageBox::Script *g_script = nullptr;
std::function<void()> g_beforeShow;
std::function<void(const QString &)> g_failureHandler;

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

bool matches(const MessageBox::Script::Box &box, MessageBox::Kind kind, const QString &text)
{
    if (box.kind != kind)
        return false;
    if (box.text.isEmpty())
        return true;
    return kind == MessageBox::Kind::Error ? text.contains(box.text) : text == box.text;
}
} // namespace

QString MessageBox::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Question: return QStringLiteral("question");
    case Kind::Notice: return QStringLiteral("notice");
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
    if (g_script)
        return g_script->answer(kind, text);
    if (g_presenter)
        return g_presenter(kind, text);
    // Without a window nobody can confirm anything, but a person reading the output learns
    // what the program wanted to say.
    const Answer answer = kind == Kind::Question ? Answer::Closed : Answer::Ok;
    std::fprintf(stderr, "%s [%s] %s (%s)\n", qPrintable(title()), qPrintable(kindName(kind)),
                 qPrintable(text), qPrintable(answerName(answer)));
    return answer;
}

MessageBox::Answer MessageBox::question(const QString &text) { return show(Kind::Question, text); }
void MessageBox::notice(const QString &text) { show(Kind::Notice, text); }
void MessageBox::error(const QString &text) { show(Kind::Error, text); }
void MessageBox::setPresenter(Presenter presenter) { g_presenter = std::move(presenter); }
void MessageBox::setBeforeShow(std::function<void()> beforeShow) { g_beforeShow = std::move(beforeShow); }

MessageBox::Script::Script(std::initializer_list<Box> boxes) : m_expected(boxes), m_outer(g_script)
{
    g_script = this;
}

MessageBox::Script::~Script()
{
    g_script = m_outer;
    const QStringList problems = failures();
    if (problems.isEmpty())
        return;
    const QString report = problems.join(u'\n');
    if (g_failureHandler) {
        g_failureHandler(report);
    } else {
        std::fprintf(stderr, "message box script failed:\n%s\n", qPrintable(report));
        std::abort();
    }
}

MessageBox::Script &MessageBox::Script::expect(Kind kind, const QString &text, Answer answer)
{
    m_expected.push_back({kind, text, answer});
    return *this;
}

MessageBox::Answer MessageBox::Script::answer(Kind kind, const QString &text)
{
    m_shown.append(kindName(kind) + QStringLiteral(": ") + text);
    if (m_next < m_expected.size() && matches(m_expected[m_next], kind, text))
        return m_expected[m_next++].answer;
    if (m_next < m_expected.size()) {
        const Box &want = m_expected[m_next];
        m_unexpected.append(QStringLiteral("expected %1 \"%2\", came %3 \"%4\"")
                                .arg(kindName(want.kind), want.text, kindName(kind), text));
        ++m_next;
    } else {
        m_unexpected.append(QStringLiteral("unexpected %1 \"%2\"").arg(kindName(kind), text));
    }
    return Answer::Closed;
}

QStringList MessageBox::Script::failures() const
{
    QStringList all = m_unexpected;
    for (std::size_t i = m_next; i < m_expected.size(); ++i)
        all.append(QStringLiteral("expected %1 \"%2\" never came")
                       .arg(kindName(m_expected[i].kind), m_expected[i].text));
    return all;
}

void MessageBox::Script::setFailureHandler(std::function<void(const QString &)> handler)
{
    g_failureHandler = std::move(handler);
}

} // namespace mivo
