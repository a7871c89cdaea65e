// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the JSON import reader: any file a user is sent,
// read as `velmora-figures import --format json` reads it. Every input is
// either refused with a message naming its line or taken as figures that
// export and read back exactly (importcheck.h).

#include "importcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    velmora::fuzzing::checkImport(bytes, velmora::ExchangeFormat::Json);
    return 0;
}
