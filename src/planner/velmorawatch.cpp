// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/velmorawatch.h"

#include "planner/plannerdocument.h"
#include "store/datafilelock.h"
#include "store/snapshots.h"

namespace velmora {

VelmoraWatch::VelmoraWatch(PlannerDocument *document, QObject *parent)
    : QObject(parent), m_document(document), m_open(document->isVelmoraOpen())
{
    // A lock file changes when Velmora starts, but its end may only drop
    // the lock without a change a watch would see: so it is looked at.
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &VelmoraWatch::check);
    m_poll.start();
}

void VelmoraWatch::check()
{
    const bool open = m_document->isVelmoraOpen();
    if (open == m_open)
        return;
    m_open = open;
    emit changed(open);
}

QString velmoraOpenReason(const QString &step)
{
    return QStringLiteral("Velmora is open on this file; close it %1.").arg(step);
}

ReplacementLock::ReplacementLock(const QString &dataFile)
    : m_dataFile(dataFile)
{
}

ReplacementLock::~ReplacementLock() = default;

bool ReplacementLock::take(const QString &step, QString *why)
{
    auto lock = std::make_unique<DataFileLock>(m_dataFile);
    switch (lock->take()) {
    case DataFileLock::Outcome::Taken:
        m_lock = std::move(lock);
        // What an import or a restore cut short left in the folder goes now,
        // as velmora-figures clears it under the same lock.
        Snapshots(m_dataFile).removeLeftOvers();
        return true;
    case DataFileLock::Outcome::HeldElsewhere:
        if (lock->holderProgram() == QLatin1String("velmora-figures"))
            *why = QStringLiteral("velmora-figures is changing the figures of this file just now; try again "
                                  "when it has finished.");
        else
            *why = velmoraOpenReason(step);
        return false;
    case DataFileLock::Outcome::Unavailable:
    case DataFileLock::Outcome::Refused:
        break;
    }
    *why = QStringLiteral("It cannot be told whether Velmora is open on this file (%1), so nothing was changed.")
               .arg(lock->lastError());
    return false;
}

} // namespace velmora
