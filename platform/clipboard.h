#pragma once
// The system clipboard, holding game text (code page 932); it is converted to and from
// Unicode on the way. Main thread only.
#include <string>

namespace plat {

bool setClipboardText(const std::string& gameText);
// Empty when the clipboard holds no text.
std::string clipboardText();

}  // namespace plat
