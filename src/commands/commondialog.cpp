#include "commondialog.h"

#include <QWidget>

namespace velmora {

CommonDialog::CommonDialog(QWidget *owner) : QObject(owner) {}
CommonDialog::~CommonDialog() = default;

} // namespace velmora
