/*
 * Answers message boxes from a script for one scope. The constructor installs answer() as the
 * presenter and keeps the previous one, which the destructor restores. Each box shown is logged
 * and checked against the next expected entry. A match returns that entry's answer. A mismatch is
 * recorded and uses up the entry, and boxes beyond the script are recorded as unexpected; both get
 * Closed. At destruction, the recorded mismatches and the entries never reached go together to the
 * shared failure handler, or are printed before the process aborts.
 */
#include "tests/support/BoxScript.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace mivo::testing {

namespace {

// Shared by all scripts. It stays empty until setFailureHandler is called.
std::function<void(const QString &)> g_failureHandler;

bool matches(const BoxScript::Box &box, MessageBox::Kind kind, const QString &text)
{
    if (box.kind != kind)
        return false;
    if (box.text.isEmpty())
        return true;
    // An error matches when its text contains the expected part, so "disk" matches "disk full".
    // The other kinds must be equal.
    return kind == MessageBox::Kind::Error ? text.contains(box.text) : text == box.text;
}

} // namespace

BoxScript::BoxScript(std::initializer_list<Box> boxes)
    : m_expected(boxes),
      m_outer(MessageBox::setPresenter([this](Kind kind, const QString &text) { return answer(kind, text); }))
{
}

BoxScript::~BoxScript()
{
    // The outer presenter comes back first, whether or not the script failed.
    MessageBox::setPresenter(std::move(m_outer));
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

BoxScript &BoxScript::expect(Kind kind, const QString &text, Answer answer)
{
    m_expected.push_back({kind, text, answer});
    return *this;
}

MessageBox::Answer BoxScript::answer(Kind kind, const QString &text)
{
    const QString kindName = MessageBox::kindName(kind);
    m_shown.append(kindName + QStringLiteral(": ") + text);
    if (m_next < m_expected.size() && matches(m_expected[m_next], kind, text))
        return m_expected[m_next++].answer;
    if (m_next < m_expected.size()) {
        const Box &want = m_expected[m_next];
        m_unexpected.append(QStringLiteral("expected %1 \"%2\", came %3 \"%4\"")
                                .arg(MessageBox::kindName(want.kind), want.text, kindName, text));
        // The mismatched entry is used up, so the boxes that follow are compared with the entries
        // after it.
        ++m_next;
    } else {
        m_unexpected.append(QStringLiteral("unexpected %1 \"%2\"").arg(kindName, text));
    }
    return Answer::Closed;
}

QStringList BoxScript::failures() const
{
    QStringList all = m_unexpected;
    for (std::size_t i = m_next; i < m_expected.size(); ++i)
        all.append(QStringLiteral("expected %1 \"%2\" never came")
                       .arg(MessageBox::kindName(m_expected[i].kind), m_expected[i].text));
    return all;
}

void BoxScript::setFailureHandler(std::function<void(const QString &)> handler)
{
    g_failureHandler = std::move(handler);
}

void failTestOnBoxScript()
{
    BoxScript::setFailureHandler(
        [](const QString &report) { QTest::qFail(qPrintable(u"message boxes: "_qs + report), __FILE__, __LINE__); });
}

} // namespace mivo::testing
