#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mivo {

// What the postal code and phone test makes of a text.
enum class ZipTelKind { Undecided, Zip, Tel, Address };

// The 22 characters the test counts: the digits and the hyphen-minus, half-width and full-width.
const QStringList &ZipTelChars();

// The postal code and phone test, from character counts alone: g is the length of the text
// trimmed, f the number of its characters that are not digits or hyphens. Eight characters
// with f = 0 are a postal code; more than ten with f <= 1 a phone; more than ten with f >= 3
// an address; anything else is undecided.
// The button it once was: SpeedButton_ZipTel_ChkClick.
ZipTelKind classifyZipTel(QStringView text);

// Postal code split of the memo: a line that begins with a postal code of eight characters
// and goes on for at least seven more keeps the code; the rest (at most 80 characters, untrimmed)
// moves to the first later line that is empty after trimming, and is lost when there is none.
// Reads the first seven lines (each trimmed, absent ones empty); returns exactly seven.
// The button it once was: SpeedButton_1lineClick.
QStringList splitPostalCode(const QStringList &memo);

} // namespace mivo
