#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace mivo {

// The program's modal boxes: captioned "◇mivo_Zelbra", without an icon for questions and
// notices. The core asks through here; the window program installs a presenter that shows
// real boxes, and tests script the answers.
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

    // Tests: the next box is answered so, and its text is kept for lastText().
    static void setNextAnswer(Answer answer);
    static QString lastText();
    static int shownCount();

private:
    static Answer show(Kind kind, const QString &text);
};

} // namespace mivo
