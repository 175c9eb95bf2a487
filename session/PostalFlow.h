#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mivo {

class PostalTable;
class TShipment;

// The extended mode's postal code work on the shipment: the address search (F3) fills an
// address line from its block's postal code, and the check before a print compares the
// recipient's code with the address line. The table is read at its first use, from the start
// directory's own import first, then the installed copy; without one the search says so and
// the check stands aside, so the program works as before. A table that is damaged or not
// trusted (another user's, writable by others) is passed over with one error box saying why.
// When a file of the search changes on disk (an import, a copy over it), the next use reads
// the tables again, as a user who just replaced the table expects.
class PostalFlow {
public:
    enum class Block { Recipient, Sender };
    // Shown the address lines to choose from, answers the index chosen, or -1 when the user
    // left the choice (Esc).
    using Chooser = std::function<int(const QStringList &lines)>;

    explicit PostalFlow(TShipment &shipment);
    ~PostalFlow();
    PostalFlow(const PostalFlow &) = delete;
    PostalFlow &operator=(const PostalFlow &) = delete;

    // The program's own folder, for the installed table beside it; empty looks only in the
    // start directory.
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // Whether there is a table to use, looked for now if it was not found before.
    bool available() { return table() != nullptr; }
    // The file the table was opened from, empty before the first use or without one.
    QString tablePath() const { return m_tablePath; }

    // The block a field belongs to: the sender's fields and tabs, or else the recipient's.
    static Block blockOf(const QString &fieldName);

    struct Search {
        bool filled = false;
        // For the guidance line; empty leaves it as it was.
        QString guidance;
    };
    // F3: the block's address line from its postal code. One address fills it; several are
    // offered to choose; an unknown or malformed code, a missing table or a choice left change
    // nothing. The address the line began with gives way to the data's, and what followed it
    // (block number, building) stays; a line that began with no address gets the data's in
    // front. A large office's code brings its block as well, and its name into the block's
    // name field while that is empty. The code is written NNN-NNNN, as the slip prints it.
    Search addressSearch(Block block, const Chooser &choose);

    // Before the print question: asks, default No, when the recipient's postal code is not in
    // the data or its prefecture and city do not begin the address line. True to go on.
    bool confirmPrint();

    // After a transfer: what looks wrong with the recipient it filled (no postal code, one the
    // data does not know, an address line that does not begin with the code's prefecture and
    // city, no name), for the guidance line; empty when all is well. Without a table only what
    // is missing is told.
    QString transferCheck();

    static QString filledGuidance() { return QStringLiteral("住所を入れました。続けて番地を入力して下さい"); }
    static QString keptGuidance() { return QStringLiteral("住所を入れ替えました。番地から後はそのままです (Ctrl+Z で元に戻せます)"); }
    static QString officeGuidance(const QString &office);
    static QString notACodeGuidance() { return QStringLiteral("郵便番号を7桁の数字で入力して下さい"); }
    static QString unknownGuidance(const QString &code);
    static QString noDataGuidance();
    static QString unusableGuidance();
    // The error box for tables passed over: reasons one line each, usedPath empty without a table.
    static QString passedOverText(const QStringList &reasons, const QString &usedPath);
    static QString unknownQuestion(const QString &code);
    static QString emptyCodeQuestion();
    static QString mismatchQuestion(const QString &code, const QStringList &starts);
    // The transfer check's words: "確認してください: " and what looks wrong, joined by "、".
    static QString checkGuidance(const QStringList &problems);
    static QString noCodeProblem() { return QStringLiteral("郵便番号が見つかりません"); }
    static QString addressStartProblem(const QString &code, const QStringList &starts);
    static QString noAddressProblem() { return QStringLiteral("おところ①が見つかりません"); }
    static QString noNameProblem() { return QStringLiteral("おなまえが見つかりません"); }

private:
    const PostalTable *table();

    TShipment &m_shipment;
    QString m_programDir;
    QString m_tablePath;
    std::unique_ptr<PostalTable> m_table;
    // The search as it was last read (PostalImport::stateOf), and what it passed over.
    QStringList m_searched;
    QByteArray m_searchedState;
    QStringList m_passedOver;
};

} // namespace mivo
