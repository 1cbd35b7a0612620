#pragma once
// Opening a web page with the desktop's own opener. Headless runs only record the request,
// so no test or unattended run opens a browser.
#include <string>
#include <vector>

namespace plat {

// Only http and https addresses are opened; true when the opener was started (or, headless,
// the request recorded).
bool openWebPage(const std::string& address);

// Tests: the addresses asked for since the last clear, oldest first.
const std::vector<std::string>& recordedWebPages();
void clearRecordedWebPages();

}  // namespace plat
