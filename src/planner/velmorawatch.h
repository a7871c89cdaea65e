// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace velmora {

class DataFileLock;
class PlannerDocument;

// Whether Velmora is open on the planner's file, looked at every second:
// an import or a restore is refused while it is (its screen would store its
// own figures over them), and offered again as soon as it has closed.
class VelmoraWatch : public QObject
{
    Q_OBJECT
public:
    explicit VelmoraWatch(PlannerDocument *document, QObject *parent = nullptr);

    bool isVelmoraOpen() const { return m_open; }
    // Looks now; changed() when the answer differs from the last.
    void check();

signals:
    void changed(bool velmoraOpen);

private:
    PlannerDocument *m_document;
    QTimer m_poll;
    bool m_open = false;
};

// The data file's lock, held for the moment of an import or a restore, so
// that Velmora cannot start on the file in between. Released when this
// object ends.
class ReplacementLock
{
public:
    explicit ReplacementLock(const QString &dataFile);
    ~ReplacementLock();
    Q_DISABLE_COPY_MOVE(ReplacementLock)

    // Takes the lock; false with the reason in plain words where Velmora
    // (or velmora-figures) holds it or it cannot be told whether it does.
    // `step` ends the sentence about Velmora: "to put figures back".
    bool take(const QString &step, QString *why);

private:
    QString m_dataFile;
    std::unique_ptr<DataFileLock> m_lock;
};

// "Velmora is open on this file; close it to put figures back".
QString velmoraOpenReason(const QString &step);

} // namespace velmora
