// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program for the binding's tests: binds every field of
// the record to a box, opens, says "opened", waits for a line on its input,
// sets the boxes named on its command line (field=text), writes back and
// says "saved" (or why not).

#include "store/graderecord.h"
#include "ui/recordbinding.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

using namespace velmora;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QTextStream out(stdout);

    QWidget window;
    RecordBinding binding(QStringLiteral("C:\\Program Files\\gpa\\Gpa.mdb"));
    QHash<QString, QLineEdit *> boxes;
    for (const QString &field : GradeRecord::fieldNames()) {
        auto *box = new QLineEdit(&window);
        binding.bind(box, field);
        boxes.insert(field, box);
    }
    if (!binding.open()) {
        out << "not opened: " << binding.lastError() << Qt::endl;
        return 2;
    }
    out << "opened" << Qt::endl;

    QTextStream in(stdin);
    in.readLine();
    const QStringList changes = QApplication::arguments().mid(1);
    for (const QString &change : changes) {
        QLineEdit *box = boxes.value(change.section(QLatin1Char('='), 0, 0));
        if (!box) {
            out << "no field in: " << change << Qt::endl;
            return 3;
        }
        box->setText(change.section(QLatin1Char('='), 1));
    }
    if (!binding.writeBack()) {
        out << "not saved: " << binding.lastError() << Qt::endl;
        return 1;
    }
    binding.close();
    out << "saved" << Qt::endl;
    return 0;
}
