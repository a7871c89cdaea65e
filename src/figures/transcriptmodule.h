// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;
class QDate;
class QIODevice;

namespace velmora {

class FiguresReport;
class GradeNames;

// The transcript's drawing, loaded only for `velmora-figures transcript`:
// it needs Qt Gui, Widgets and Charts, which every other command would
// otherwise load at its start for nothing.
class TranscriptModule
{
public:
    // Loads the module; false with the reason in error() where it cannot.
    bool load();
    QString error() const { return m_error; }

    // The application the drawing needs (a QApplication), made by the module.
    QCoreApplication *makeApplication(int &argc, char **argv) const;

    // Writes the transcript of `report` as a PDF into `out`, with the page
    // size of the user's locale, `name` as the student's name and the
    // school, ID, term and class names of `names`; empty, or why nothing
    // was written.
    QString write(const FiguresReport &report, const GradeNames &names, const QString &name, const QDate &date,
                  int decimals, QIODevice *out) const;

private:
    using MakeApplication = QCoreApplication *(*)(int &, char **);
    using Write = bool (*)(const FiguresReport &, const GradeNames &, const QString &, const QDate &, int,
                           QIODevice *, QString *);

    MakeApplication m_makeApplication = nullptr;
    Write m_write = nullptr;
    QString m_error;
};

} // namespace velmora
