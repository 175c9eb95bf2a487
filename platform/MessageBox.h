#pragma once

#include <QString>

#include <functional>

namespace mivo {

// The program's modal boxes: captioned "◇mivo_Zelbra", without an icon for questions and
// notices. The core asks through here; the window program installs a presenter that shows
// real boxes, and tests script the answers. With no presenter a box goes to standard error, so
// nothing is ever swallowed without a trace.
class MessageBox {
public:
    enum class Kind { Question, Notice, Error, QuestionDefaultNo };
    // Closed is any way out of a box other than its buttons (the close box).
    enum class Answer { Yes, No, Ok, Closed };
    using Presenter = std::function<Answer(Kind, const QString &text)>;

    static QString title() { return QStringLiteral("◇mivo_Zelbra"); }

    // "はい(&Y)" / "いいえ(&N)", Yes the default, Esc answers No.
    static Answer question(const QString &text);
    // The same buttons with "いいえ" the default: for a question where going on by a slip of
    // the Enter key would cost something (a printed form).
    static Answer questionDefaultNo(const QString &text);
    static void notice(const QString &text);
    static void error(const QString &text);

    // The window installs real boxes here, a test its script; answers the presenter replaced.
    static Presenter setPresenter(Presenter presenter);
    // Runs before every box, real or scripted: a window brings its controls up to date with
    // what an action has done so far, so the box never stands over stale values.
    static void setBeforeShow(std::function<void()> beforeShow);

    static QString kindName(Kind kind);

private:
    static Answer show(Kind kind, const QString &text);
};

} // namespace mivo
