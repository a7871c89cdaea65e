// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/letterscale.h"
#include "calc/numbertext.h"
#include "report/planneredit.h"
#include "store/gradefigures.h"
#include "store/gradenames.h"
#include "store/gradestore.h"
#include "store/storefault.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUndoStack>

#include <array>
#include <functional>

namespace velmora {



// The data file as the planner shows it: the figures it read last, and
// every edit written at once, each in one transaction and only where the
// file still holds what the planner showed. Another program's change
// (Velmora's screens, velmora-figures) is read in as soon as the file
// changes; where it touches a text the user is changing, the user is asked
// which to keep, and nothing is overwritten unasked.
//
// Every edit is one step of the undo stack: undoing writes back the texts
// the edit replaced, by the same rule.
class PlannerDocument : public QObject
{
    Q_OBJECT
public:
    // A text the user changes that another program changed too.
    struct Clash
    {
        QString field;    // a field of "GPA" or of "Names"
        QString shown;    // what the planner showed when the user typed
        QString inFile;   // what the file holds now
        QString mine;     // what the planner would store
    };
    // Asked with every clash of one edit: true keeps the user's texts,
    // false keeps the file's.
    using AskClash = std::function<bool(const QList<Clash> &)>;

    explicit PlannerDocument(const QString &path, QObject *parent = nullptr);
    ~PlannerDocument() override;

    // Opens (or, in Velmora's own data folder, makes) the file and reads it.
    bool open();
    QString path() const { return m_path; }
    bool isOpen() const { return m_store.isOpen(); }
    // Why the last call that returned false failed, in plain words.
    QString error() const { return m_error; }
    const StoreFault &fault() const { return m_fault; }

    const GradeFigures &figures() const { return m_figures; }
    // Fields too long to show, left out of the figures (read as empty).
    const QStringList &leftOutFields() const { return m_leftOut; }
    // How the figures' numbers are read: the system locale's, as on the screens.
    NumberText numbers() const { return m_numbers; }
    QChar decimalSeparator() const { return m_numbers.decimalSeparator(); }

    // One class row typed, as on the term screen, with the term and totals
    // worked out as its "Update" and the main screen's would store them.
    bool setClassTexts(int term, int classRow, const ClassTexts &texts);
    // A whole term's rows at once.
    bool setTermTexts(int term, const std::array<ClassTexts, 6> &rows);

    // The names beside the figures: student, school, ID, terms and classes,
    // and the letter scale. A file without them reads as no names.
    const GradeNames &names() const { return m_names; }
    // One name typed: an undoable edit, written at once by the same rule.
    bool setName(const QString &field, const QString &text);
    // The letters a grade cell takes: the school's own scale where one is
    // kept with the names, else the grade scale screen's.
    LetterScale letters() const;

    QUndoStack *undoStack() { return &m_undo; }
    void setAskClash(AskClash ask) { m_ask = std::move(ask); }

    // Reads the file again, as after a restore or an import.
    bool reload();
    // Whether Velmora itself is open on the file now.
    bool isVelmoraOpen() const;

    // Stores `to` where it differs from `from`: an undoable edit, named
    // `what` in the Edit menu. The planner's one way of writing figures.
    // `fromIsFile`: `from` is what the file held a moment ago, read by the
    // caller; it is not read again.
    bool storeEdit(const GradeFigures &from, const GradeFigures &to, const QString &what, bool fromIsFile = false);

signals:
    void figuresChanged();
    void namesChanged();
    // A write or read that failed, in plain words.
    void failed(const QString &message);

private:
    friend class FiguresEdit;
    friend class NamesEdit;
    // Stores `to` where it differs from `from`, by the compare-and-set rule;
    // undo and redo use it as it stands.
    bool write(const GradeFigures &from, const GradeFigures &to);
    bool writeFigures(const GradeFigures &from, const GradeFigures &to, bool fromIsFile);
    bool writeNames(const GradeNames &from, const GradeNames &to);
    // Reads the figures, and with them the names, afresh.
    bool readFile(bool quiet, bool withNames = true);
    void watch();
    void fileTouched();
    bool fail(const QString &message);
    bool saveFailed(const StoreFault &fault);

    QString m_path;
    GradeStore m_store;
    qint64 m_recordId = -1;
    GradeFigures m_figures;
    GradeNames m_names;
    QStringList m_leftOut;
    NumberText m_numbers;
    QUndoStack m_undo;
    AskClash m_ask;
    QString m_error;
    StoreFault m_fault;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    bool m_showing = false;
};

} // namespace velmora
