// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QList>
#include <QString>

#include <functional>

class QLineEdit;

namespace velmora {

// `Data1` of a data screen: a cursor over table "GPA", the screen's bound
// boxes with a changed flag each, and the record operations. The cursor and
// the rules below are the store's WriteBackSession; this class maps each box
// to one of its slots, asks its questions through the Prompts and puts its
// ends into the screen's words.
//
// Filling a box never marks it changed; any later change of its text (typing
// or a calculation) does. Write-back stores only the changed boxes of the
// current record, in one committed transaction, and clears their flags.
// Every storage fault is returned as false, kept in lastError() and announced
// through failed(); the boxes keep their texts so that nothing is lost.
//
// Two things at write-back need the user (Prompts):
// - a changed box whose stored text another program changed since the
//   binding read it is not overwritten without asking: the user stores the
//   screen's text, keeps the file's (the box then shows it, and nothing is
//   stored yet, so that the user sees the screen as it now stands), or
//   cancels; an end nobody watches keeps the file's and stores the rest;
// - the file under the binding is no longer the file it read. When none
//   stands at the path, the screen holds the only copy of its figures and
//   every bound box goes into a new file. When another file stands there (a
//   backup put back, say), it is treated like a file changed elsewhere: only
//   the boxes typed into are stored, each where that file still holds what
//   the screen read, with the question where it does not; the other boxes
//   show that file's texts. Either way the user is told.
//
// A stored text longer than ScreenFile::MaxBoxText is not put into its box:
// the box stays empty, the user is told, and the field is written only once
// the user types into that box. Every bound box gets its PasteGuard, whose
// refused pastes are told through the prompts.
class RecordBinding : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, OnRecord, NoCurrentRecord, Adding };

    // Mine: store the screen's texts over the file's. Theirs: the boxes show
    // the file's texts and the write-back stops there, storing nothing, so
    // that the user sees them (and what was worked out from the discarded
    // texts) before storing again. TheirsStoreRest: the file's texts are
    // kept and the other changed boxes stored, for an end nobody watches.
    enum class Overwrite { Mine, Theirs, TheirsStoreRest, Cancel };
    struct Prompts
    {
        // Asked with the question in the program's words; unset, nothing
        // changed elsewhere is overwritten and the write-back fails.
        std::function<Overwrite(const QString &question)> askOverwrite;
        std::function<void(const QString &note)> tell;
    };

    // `databaseName` is the file as the screen names it; the three letter-case
    // forms of "C:\Program Files\gpa\Gpa.mdb" all reach the one data file.
    explicit RecordBinding(const QString &databaseName, QObject *parent = nullptr);
    ~RecordBinding() override;

    void bind(QLineEdit *box, const QString &field);
    void setPrompts(Prompts prompts);

    bool open();        // cursor on the first record; fills every bound box
    bool writeBack();   // changed boxes into the current record, committed
    void close();

    // The record bar's moves: write-back, move, fill.
    bool moveFirst();
    bool movePrevious();
    bool moveNext();
    bool moveLast();

    // "Clear All": the table keeps one record with every field empty,
    // whatever it held; the boxes show it and what is typed next goes
    // into it.
    bool clearAll();

    // The cursor's record operations, in this order.
    bool deleteRecord();     // removes the current record at once
    bool moveNextRecord();   // to the record after the deleted one, or none
    void addNew();           // every bound box empty, nothing in the file yet
    bool update();           // stores the new record; it becomes current

    State state() const;
    bool hasCurrentRecord() const { return state() == State::OnRecord; }
    bool isChanged(const QLineEdit *box) const;
    int recordCount() const;
    QString lastError() const;
    // The last write-back stopped on the user's answer: Cancel, or Keep the
    // File's (Overwrite::Theirs), after which the boxes show the file's texts.
    bool wasCancelled() const;

signals:
    void failed(const QString &message);

private:
    struct Private;
    Private *d;
};

} // namespace velmora
