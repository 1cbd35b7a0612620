#pragma once
// The uninstaller's texts (Shift-JIS), by their numbers.
#include <string>

const char* uninstallText(int index);  // "" for a number without a text
// The text with its "%s" replaced by the product name (text 21).
std::string uninstallTextWithName(int index);
