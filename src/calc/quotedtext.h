// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// A text from the user or the file as it stands inside a message: in curly
// quotes, its first 40 characters and "…" when it is longer (a character
// beyond the first 65,536 is never cut in half). Control characters show
// as their pictures (a tab as ␉, a line feed as ␊, DEL as ␡); format
// characters, line and paragraph separators and unpaired surrogates as �,
// so that no text can break the message up or turn its direction.
QString quotedText(const QString &text);

// The same characters made visible, without quotes or shortening.
QString visibleText(const QString &text);

} // namespace velmora
