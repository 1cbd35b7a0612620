#pragma once
// The notice text ("update.txt"): what counts as a web page instead of a notice.
#include <cstddef>

// True when the text carries a web page's marks ("<html", "<!DOCTYPE", either case form).
bool looksLikeWebPage(const char* text, size_t size);
