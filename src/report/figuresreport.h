// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calcroles.h"
#include "store/gradefigures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace velmora {

// One class row of a term as the file keeps it.
struct ReportClass
{
    int row = 0;            // 1..6
    QString grade;
    QString hours;
    bool counted = false;   // in the unbroken run of complete rows from row 1
    bool holdsText() const { return !grade.isEmpty() || !hours.isEmpty(); }
};

// One term: its classes, what "Update" on its screen would write, what the
// file keeps for it, and the cumulative figures once it is added.
struct ReportTerm
{
    int number = 0;                       // 1..10
    QString caption;                      // the term screen's caption: "Third Term"
    std::array<ReportClass, 6> classes;
    int countedClasses = 0;               // 0 when class 1 is incomplete
    CalcOutcome termOutcome = CalcOutcome::InputMessage;
    QString points;                       // the term rule's texts; empty where
    QString hours;                        // the rule writes none
    QString gpa;                          // 15 significant digits at most
    QString storedPoints;                 // what the file keeps and the main
    QString storedHours;                  // screen shows for this term
    bool counted = false;                 // counted in the cumulative G.P.A
    QString cumulativePoints;             // the cumulative rule over terms 1..this
    QString cumulativeHours;              // one, from the stored texts; empty for
    QString cumulativeGpa;                // a term not counted or without a result

    bool holdsFigures() const;            // any stored text of the term at all
};

// Something the screens never say about the figures, in plain words.
struct ReportNote
{
    enum class Kind {
        ClassNotCounted,   // a class at or after the first incomplete row
        TermNotCounted,    // a term at or after the first incomplete term
        TermDiffers,       // stored term points or hours differ from its classes
        TotalsDiffer,      // stored totals differ from the counted terms
        NotANumber,        // a text that does not read as a number
        TooLarge,          // a number beyond the largest figure Velmora handles
        NoResult,          // a rule stops: hours of 0, a total too large
        FieldLeftOut,      // a text too long for a box, counted as empty
    };
    Kind kind;
    int term = 0;          // 1..10, or 0 for the totals
    int classRow = 0;      // 1..6 for a class note
    QString field;         // the field a NotANumber or TooLarge note is about
    QString text;          // the note itself, one sentence or two
};

// Whose figures a report gives.
enum class ReportBasis {
    // The file as it is: each term's figures from its classes beside what
    // the file keeps for it, the cumulative G.P.A from the stored term
    // figures, as the main screen's "Update Cumulative G.P.A" reads them,
    // and a note wherever the two disagree (what "show" prints).
    Stored,
    // The file as "Update" on every term screen, then "Update Cumulative
    // G.P.A", would store it: a page consistent with itself whatever the
    // stored totals hold, with notes only on what the rules leave out or
    // what is no number, in a reader's words (the transcript and the table).
    Classes,
};

// What the record's figures come to by the screens' own rules, term by term
// and in total, with a note wherever the rules leave something out or the
// stored figures disagree. Every figure is a text written by calculateTerm
// or calculateCumulative; nothing here does arithmetic of its own.
//
// A text longer than a box is given (boxTextBound) counts as empty, as on
// the screens, which never put it into a box; so does every field named in
// `leftOutFields` (the fields a load left undecoded for that reason). Each
// gets a note.
class FiguresReport
{
public:
    // The longest text a box of the screens is given.
    static constexpr qsizetype boxTextBound = 1'000'000;

    static FiguresReport build(const GradeFigures &figures, QChar decimalSeparator,
                               const QStringList &leftOutFields = {});
    static FiguresReport fromClasses(const GradeFigures &figures, QChar decimalSeparator,
                                     const QStringList &leftOutFields = {});

    // The record after "Update" on each term screen in turn, then "Update
    // Cumulative G.P.A" on the main screen: each term's points and hours as
    // the term rule writes them from its classes (kept where it writes
    // none), then the totals as the cumulative rule writes them.
    static GradeFigures updatedByTheRules(const GradeFigures &figures, QChar decimalSeparator);

    ReportBasis basis() const { return m_basis; }
    QChar decimalSeparator() const { return m_separator; }
    // The figures the report counts: those given, left-out texts emptied,
    // and for ReportBasis::Classes updated by the rules.
    const GradeFigures &figures() const { return m_figures; }
    // The fields counted as empty for their length, in table order.
    const QStringList &leftOutFields() const { return m_leftOut; }
    const std::array<ReportTerm, 10> &terms() const { return m_terms; }
    int countedTerms() const { return m_countedTerms; }

    // The cumulative rule over the stored term texts: what "Update
    // Cumulative G.P.A" would write; empty where it writes nothing.
    QString totalPoints() const { return m_totalPoints; }
    QString totalHours() const { return m_totalHours; }
    QString cumulativeGpa() const { return m_cumulativeGpa; }
    QString storedTotalPoints() const { return m_figures.totalPoints(); }
    QString storedTotalHours() const { return m_figures.totalHours(); }

    const QList<ReportNote> &notes() const { return m_notes; }

    // A G.P.A text rounded half away from zero on its decimal digits to
    // `decimals` places (0..15); an empty text stays empty.
    QString roundedGpa(const QString &gpaText, int decimals = 2) const;

    static QString termCaption(int term);   // "First Term" .. "Tenth Term"

private:
    static FiguresReport make(const GradeFigures &figures, QChar decimalSeparator,
                              const QStringList &leftOutFields, ReportBasis basis);
    void addTermNotes(const ReportTerm &term);
    void addNumberNote(const QString &field, bool usedByRule, const QString &consequence);
    void addLeftOutNotes();

    ReportBasis m_basis = ReportBasis::Stored;
    GradeFigures m_figures;
    QStringList m_leftOut;
    QChar m_separator;
    std::array<ReportTerm, 10> m_terms;
    int m_countedTerms = 0;
    QString m_totalPoints;
    QString m_totalHours;
    QString m_cumulativeGpa;
    QList<ReportNote> m_notes;
};

} // namespace velmora
