// SPDX-License-Identifier: GPL-3.0-or-later
// The print module's entry point, found by name when "Print" is first
// chosen (commandmodule.h). The caller owns the printer it returns.

#include "commands/printerbackend.h"

extern "C" Q_DECL_EXPORT velmora::PrintBackend *velmoraMakePrintBackend()
{
    return new velmora::PrinterBackend;
}
