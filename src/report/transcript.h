// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradenames.h"

#include <QDate>
#include <QLocale>
#include <QPageSize>
#include <QString>

class QIODevice;

namespace velmora {

class FiguresReport;

struct TranscriptOptions
{
    QString name;                 // the student's name; none when empty
    QString school;               // the school's name; none when empty
    QString studentId;            // the student's ID at the school; none when empty
    // Names of the terms ("Fall 2026") and classes ("Calculus I"), printed
    // beside their captions and rows; only these names of it are printed.
    GradeNames names;
    QDate date;                   // the date printed under the title
    QLocale locale;               // writes the date
    QPageSize pageSize{QPageSize::A4};
    int decimals = 2;             // places of the G.P.A texts (0..15)
};

// Letter where the locale measures in US units or its country prints on
// Letter, A4 everywhere else.
QPageSize transcriptPageSize(const QLocale &locale);

// A PDF of one or two pages (more only for a record with very many notes),
// each numbered at its foot ("Page 1 of 2"): the title, the name, the
// school and the student's ID where given, the date, the terms and classes
// with their names where given, a table a term with its classes, the
// term's points, hours and G.P.A and the cumulative G.P.A after it, the
// totals, a chart of the term G.P.A per term with the running cumulative
// G.P.A as a line, and the notes. The figures are those the classes give
// (FiguresReport::fromClasses; a report of the stored figures is counted
// again that way), so the page agrees with itself. The chart's axis runs
// from 0 to at most 100; a figure outside it is drawn at its edge. Text stays text, in embedded fonts.
// Draws its chart with Qt Charts, which needs a QApplication. Returns an
// empty text, or why nothing was written.
QString writeTranscript(const FiguresReport &report, const TranscriptOptions &options, QIODevice *out);

} // namespace velmora
