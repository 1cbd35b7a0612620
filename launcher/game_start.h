#pragma once
// Starting the client from the start button: which program, and the parameters that carry
// the portal login fields over from the launcher's own command line.
#include <cstdint>
#include <string>
#include <vector>

// The fixed prefix of the parameters when the launcher was started for a service.
constexpr const char* kLaunchMarkerPrefix = "--startgate-service";
constexpr int kPortalFieldMax = 31;

struct ClientLaunch {
    std::string parameters;  // the whole parameter text, ending in " --from-launcher"
    int portalMode = 0;      // 3, 2 or 1 for the three portal forms; 0 otherwise
};

// The parameters for a launcher command line (program path first), the service id read
// from it and the launcher's millisecond tick.
ClientLaunch buildClientLaunch(const char* commandLine, int serviceId, int32_t tick);
// The client program's file name for the held Shift key and the test mode.
const char* clientProgramName(bool shiftHeld, bool testMode);
// The parameters as the argument vector the client joins back with blanks.
std::vector<std::string> splitParameters(const std::string& parameters);

class cLauncher;
// 1 when the client was started; 0 when refused (no-patch mode) or when it could not be
// started (then the error box says so).
int StartGameClient(cLauncher& page);
