#pragma once
// The submission page W.HTM: a form that offers the loaded question base for
// posting to the address named in AddressSend.TXT. The main window's UpLoad
// calls upLoadPage and, when it returns a page, shows the browser window on it
// modally.
#include "base/LineList.h"

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The form's target: the address prefix followed by the caption. In the
// caption the characters that would change what the address names (% # ? & +
// and the backslash, which browsers take for "/") are percent-encoded, so the
// server sees the file name whole; blanks and all other bytes stay as they are.
std::string formTargetAddress(std::string_view addressPrefix, std::string_view caption);

// The page's bytes, every line ended by CR LF. The text area holds "TEXT=" and
// the whole text, an empty line, the line "zuno ke" and the whole text again;
// an empty text gives just "TEXT=" and "zuno ke". The texts are escaped for
// HTML (& < > in the text area, & and " in the two attribute values), so the
// form shows and posts the caption and the text exactly.
std::string submissionPage(std::string_view addressPrefix, std::string_view caption,
                           const base::LineList& questionLines);

// UpLoad's work. When `currentDir` holds AddressSend.TXT (any letter case)
// with at least one line, the first line is the address prefix, W.HTM is
// written into `currentDir` and its full path returned: the window shows it.
// Nothing is written and nothing returned without that file or when the file
// holds no line. Throws the open error for an unreadable address file and the
// create error for a page that cannot be written. `caption` is CP1251 text.
std::optional<std::string> upLoadPage(const std::string& currentDir, std::string_view caption,
                                      const base::LineList& questionLines);

} // namespace tools
