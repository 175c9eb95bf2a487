#pragma once

#include "shipment/Shipment.h"

#include <QDateTime>
#include <QString>

namespace mivo {

// One printed slip as the journal keeps it: where and how it was printed, and the shipment as
// it was drawn (every field by name, its page geometry included).
struct JournalEntry {
    qint64 id = 0;           // given by the journal, from 1, in the order of printing
    QDateTime printedAt;     // UTC
    QString source;          // "window", "print" or "batch"
    QString printer;         // the queue's name, empty for a PDF file
    QString pdfFile;         // the file written, empty for a queue
    int jobId = 0;           // the print service's job id, 0 for a PDF file
    qint64 reprintOf = 0;    // the entry this one printed again, 0 for a first print
    TShipment shipment;
    // Known from the caller where it knew them, empty otherwise and in every entry written
    // before the journal kept them.
    QString slipNumber;   // the form's お問い合わせ番号, 12 digits
    QString platform;     // the order list's preset, e.g. "amazon"
    QString orderNumber;
    QString items;        // JSON: [{"id", "name", "quantity"}, ...], empty when unknown
    // A form marked spoiled (書き損じ): not shipped, so a confirmation of shipments skips it.
    QDateTime spoiledAt;  // UTC; null when not spoiled
    QString spoiledReason;

    // What the list shows of it.
    QString addressText() const;

    // Search keys: text a search compares, with full- and half-width forms, and upper and lower
    // case, made alike; and the digits of the phone, the postal code and the slip number only,
    // so a phone or a slip number is found with or without its hyphens.
    static QString searchKey(const TShipment &shipment);
    static QString digitsKey(const TShipment &shipment, const QString &slipNumber = {});
    // The same treatment for what the user typed. digitsNeedle is empty unless the text is a
    // number with hyphens, blanks or brackets only.
    static QString searchNeedle(const QString &text);
    static QString digitsNeedle(const QString &text);
};

} // namespace mivo
