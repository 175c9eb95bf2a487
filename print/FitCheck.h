#pragma once

#include <QList>
#include <QString>

namespace mivo {

class TShipment;

// How wide text prints and whether the print's font has a character: the font engine lives in
// Qt Gui, which the core does not link, so the window and the tool hand one in (SlipTextWidths).
class TextWidths {
public:
    virtual ~TextWidths() = default;
    // The advance of text in the face the slip asks for, at points on paper, in points.
    virtual double width(const QString &text, const QString &face, int points) const = 0;
    // Whether the face the print draws with for the face asked has a glyph of its own for c.
    virtual bool draws(char32_t c, const QString &face) const = 0;
};

// A value that will not print as typed: it runs past its box on the form, or holds a character
// the print's font lacks, which would come out as an empty box or another font's glyph.
struct FitIssue {
    QString field;    // the field's name (Edit_Add2)
    QString caption;  // the window's caption for it (お届け先 おところ②)
    QString english;
    QString japanese;

    // "お届け先 おところ②: 枠より 3.2 mm (4文字分) はみ出します"
    QString japaneseLine() const { return caption + QStringLiteral(": ") + japanese; }
};

// Every value of the slip against the room its place on the form gives it, in the layout's
// font at its size.
class FitCheck {
public:
    // The room of placement no (TSlipPlacement::No) in slip units (1/160 inch), or 0 for a
    // value the program draws itself (the shipping date, the slot mark), which is not checked.
    static int room(int no);

    // The issues of the placements drawn for this shipment, in drawing order, at most one of
    // each kind per field.
    static QList<FitIssue> check(const TShipment &shipment, const TextWidths &widths);

    // The question before a print that names every issue; its default is No.
    static QString question(const QList<FitIssue> &issues);
};

} // namespace mivo
