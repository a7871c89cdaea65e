#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace velmora {

// `CommonDialog1` of the main screen: the printer dialog and the help
// viewer behind a small set of members.
//   CancelError  when true, cancelling the printer dialog makes ShowPrinter
//                report an error instead of returning normally
//   Copies       the number of copies the user chose in the printer dialog
//   HelpFile     the help file, without a directory
//   HelpCommand  the help viewer's command; 11 opens its finder
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    explicit CommonDialog(QWidget *owner);
    ~CommonDialog() override;

    bool CancelError = false;
    qint16 Copies = 1;
    QString HelpFile;
    qint16 HelpCommand = 0;
};

} // namespace velmora
