#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace mivo {

// The program's modal boxes: captioned "◇mivo_Zelbra", without an icon for questions and
// notices. The core asks through here; the window program installs a presenter that shows
// real boxes, and tests script the answers. With no presenter a box goes to standard error, so
// nothing is ever swallowed without a trace.
class MessageBox {
public:
    enum class Kind { Question, Notice, Error };
    // Closed is any way out of a box other than its buttons (the close box).
    enum class Answer { Yes, No, Ok, Closed };
    using Presenter = std::function<Answer(Kind, const QString &text)>;

    static QString title() { return QStringLiteral("◇mivo_Zelbra"); }

    // "はい(&Y)" / "いいえ(&N)", Yes the default, Esc answers No.
    static Answer question(const QString &text);
    static void notice(const QString &text);
    static void error(const QString &text);

    static void setPresenter(Presenter presenter);
    // Runs before every box, real or scripted: a window brings its controls up to date with
    // what an action has done so far, so the box never stands over stale values.
    static void setBeforeShow(std::function<void()> beforeShow);

    // Tests: the boxes expected in this scope, in order, with their answers. While a Script
    // lives it answers every box. When it ends, a box that was expected and never came, a box
    // that came unexpected or one of another kind or text is reported through the failure
    // handler (a test installs one that fails the running test).
    class Script {
    public:
        struct Box {
            Kind kind;
            // Questions and notices match their text exactly; an error matches when its text
            // contains this (the platform words the rest); empty matches any text.
            QString text;
            Answer answer = Answer::Ok;
        };

        Script(std::initializer_list<Box> boxes = {});
        ~Script();
        Script(const Script &) = delete;
        Script &operator=(const Script &) = delete;

        Script &expect(Kind kind, const QString &text, Answer answer = Answer::Ok);
        // What went wrong so far, boxes still awaited included; empty when all is well.
        QStringList failures() const;
        // Every box shown in this scope, as "kind: text".
        const QStringList &shown() const { return m_shown; }

        static Box question(const QString &text, Answer answer) { return {Kind::Question, text, answer}; }
        static Box notice(const QString &text) { return {Kind::Notice, text, Answer::Ok}; }
        static Box error(const QString &textPart = {}) { return {Kind::Error, textPart, Answer::Ok}; }

        // Called once per failing Script with all its failures; the default aborts.
        static void setFailureHandler(std::function<void(const QString &)> handler);

    private:
        friend class MessageBox;
        Answer answer(Kind kind, const QString &text);

        std::vector<Box> m_expected;
        std::size_t m_next = 0;
        QStringList m_unexpected;
        QStringList m_shown;
        Script *m_outer = nullptr;
    };

    static QString kindName(Kind kind);

private:
    static Answer show(Kind kind, const QString &text);
};

} // namespace mivo
