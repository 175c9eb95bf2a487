#pragma once

#include "platform/MessageBox.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace mivo::testing {

// The boxes expected in this scope, in order, with their answers: installed as the message
// boxes' presenter while it lives, the one it replaced put back when it ends. When it ends, a
// box that was expected and never came, a box that came unexpected or one of another kind or
// text is reported through the failure handler (failTestOnBoxScript fails the running test; the
// default aborts). Scripts nest: the inner one answers until it ends.
class BoxScript {
public:
    using Kind = MessageBox::Kind;
    using Answer = MessageBox::Answer;
    struct Box {
        Kind kind;
        // Questions and notices match their text exactly; an error matches when its text
        // contains this (the platform words the rest); empty matches any text.
        QString text;
        Answer answer = Answer::Ok;
    };

    BoxScript(std::initializer_list<Box> boxes = {});
    ~BoxScript();
    BoxScript(const BoxScript &) = delete;
    BoxScript &operator=(const BoxScript &) = delete;

    BoxScript &expect(Kind kind, const QString &text, Answer answer = Answer::Ok);
    // What went wrong so far, boxes still awaited included; empty when all is well.
    QStringList failures() const;
    // Every box shown in this scope, as "kind: text".
    const QStringList &shown() const { return m_shown; }

    static Box question(const QString &text, Answer answer) { return {Kind::Question, text, answer}; }
    static Box questionDefaultNo(const QString &text, Answer answer) { return {Kind::QuestionDefaultNo, text, answer}; }
    static Box notice(const QString &text) { return {Kind::Notice, text, Answer::Ok}; }
    static Box error(const QString &textPart = {}) { return {Kind::Error, textPart, Answer::Ok}; }

    // Called once per failing script with all its failures.
    static void setFailureHandler(std::function<void(const QString &)> handler);

private:
    Answer answer(Kind kind, const QString &text);

    std::vector<Box> m_expected;
    std::size_t m_next = 0;
    QStringList m_unexpected;
    QStringList m_shown;
    MessageBox::Presenter m_outer;
};

// A script that ends unsatisfied fails the running test instead of aborting.
void failTestOnBoxScript();

} // namespace mivo::testing
