// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Names beside the figures, in table "Names" of the same data file (one
// record, like "GPA"): the student's name, school and ID for the
// transcript, a name for each term and each class, and the planner's letter
// scale. The screens never read them; the 142 fields of "GPA" and their
// rules stay as they are. A file without the table holds no names, which is
// the usual case: the table is made when a first name is stored.
//
// Its fields, in table order, every one TEXT:
//   student, school, studentid,
//   termname1 .. termname10,
//   term<N>class<K> for term N = 1..10 and class K = 1..6 (term1class1,
//   term1class2, .. term10class6),
//   letterscale.
// Texts are kept exactly as typed (blanks too); a field without a value
// reads as the empty text.
class GradeNames
{
public:
    static constexpr QLatin1String TableName{"Names"};
    static constexpr int TermCount = 10;
    static constexpr int ClassCount = 6;
    static constexpr int FieldCount = 3 + TermCount + TermCount * ClassCount + 1;

    GradeNames();   // every name empty

    // From the texts of every field in table order; none from a list of
    // another length.
    static std::optional<GradeNames> fromTexts(const QStringList &textsInTableOrder);

    QString student() const;
    void setStudent(const QString &text);
    QString school() const;
    void setSchool(const QString &text);
    QString studentId() const;
    void setStudentId(const QString &text);
    QString termName(int term) const;                 // term 1..10; empty outside
    void setTermName(int term, const QString &text);  // ignored outside 1..10
    QString className(int term, int k) const;         // class k 1..6
    void setClassName(int term, int k, const QString &text);
    // The planner's letter scale as text, empty for the grade scale screen's
    // own ("A=4.00\nA -=3.67\n...").
    QString letterScale() const;
    void setLetterScale(const QString &text);

    static const QStringList &fields();   // the table's column names, in order
    static bool isField(const QString &field);
    static int indexOf(const QString &field);           // place in table order, or -1
    static QString termNameField(int term);             // "termname3"; empty outside
    static QString classNameField(int term, int k);     // "term3class2"; empty outside
    // The field in the user's words: "the student's name", "the name of
    // term 3", "the name of class 2 of term 3".
    static QString describe(const QString &field);

    QString text(const QString &field) const;                   // empty for an unknown name
    bool setText(const QString &field, const QString &text);    // false for an unknown name
    const QStringList &texts() const { return m_texts; }        // table order

    // The fields whose texts differ from `other`'s, in table order.
    QStringList differingFields(const GradeNames &other) const;
    bool isEmpty() const;   // every text empty (blanks are not empty)

    friend bool operator==(const GradeNames &, const GradeNames &) = default;

private:
    QStringList m_texts;
};

} // namespace velmora
