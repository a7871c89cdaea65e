// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Letter grades and the grade points they stand for: the grade scale
// screen's own table, or a school's scale written as text ("A=4.00" a line).
// A letter is found in any spelling that differs only in case, blanks and
// the kind of dash ("A -", "A-", "a-", "A−" and "A–" are one letter), and
// gives its points as the scale writes them, with the decimal separator the
// screens read ("3.67" or "3,67"), so that the stored text is a figure the
// screens show and count.

#include "calc/numbertext.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class LetterScale
{
public:
    // {"A -", "3.67"}: the letter as the scale writes it, and its points
    // written with "." whatever the separator in effect.
    struct Letter
    {
        QString letter;
        QString points;
        friend bool operator==(const Letter &, const Letter &) = default;
    };

    // The grade scale screen's twelve rows, A = 4.00 down to F = 0.00.
    static LetterScale standard();
    LetterScale();   // the same: standard()

    // A scale from its text: one "letter=points" a line, blank lines
    // ignored, blanks around the letter and the points dropped. Refused
    // with the reason in plain words (in *error when given): no letters, a
    // line without "=", an empty letter, a letter that is a number or holds
    // a control character, a letter twice (in any spelling), points that are
    // not a plain decimal such as "3.67" (no sign, no exponent, "." as the
    // separator), and two letters with the same points.
    static std::optional<LetterScale> fromText(const QString &text, QString *error);

    // The text fromText reads back to the same scale.
    QString toText() const;

    const QList<Letter> &letters() const;

    // A typed grade that is a letter of the scale in any spelling ("A-",
    // "A -", "a-", " b+ ") gives its points written with `separator`
    // ("3.67" or "3,67"); anything else gives nothing.
    std::optional<QString> pointsFor(const QString &typed, QChar separator = QLatin1Char('.')) const;

    // The letter whose points equal the grade text as a number, as the term
    // calculation reads both (a single): "3.67", "3.670" and, under a comma
    // separator, "3,67" give "A -". Empty when none does, and for a text
    // that is no number.
    QString letterFor(const QString &gradeText, const NumberText &numbers) const;

    // The lowest letter whose points are at least `needed` (a number text
    // in `numbers`' notation), empty if none is or `needed` is no number.
    QString lowestLetterAtLeast(const QString &needed, const NumberText &numbers) const;

    // The spelling two letters share when they are one letter: no blanks,
    // upper case, every dash a "-".
    static QString letterKey(const QString &letter);

    friend bool operator==(const LetterScale &a, const LetterScale &b) { return a.m_letters == b.m_letters; }

private:
    explicit LetterScale(QList<Letter> letters);
    // The points of `letter` written with `separator`.
    static QString pointsWith(const Letter &letter, QChar separator);

    QList<Letter> m_letters;
};

} // namespace velmora
