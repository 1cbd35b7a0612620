#pragma once
// Opening a web page with the desktop's own opener. Headless runs only record the request,
// so no test or unattended run opens a browser.
#include <string>
#include <vector>

namespace plat {

// Only http and https addresses are opened; true when the opener was started (or, headless,
// the request recorded).
bool openWebPage(const std::string& address);

// Opens a folder of the file system with the same opener; false when it could not start.
bool openFolder(const std::string& folder);

// Tests: the addresses asked for since the last clear, oldest first.
const std::vector<std::string>& recordedWebPages();
void clearRecordedWebPages();
// Tests: the program started as the opener in place of the desktop's, headless too, with
// the address or folder as its one argument; empty: the desktop's again.
void useDesktopOpener(const std::string& program);

}  // namespace plat
