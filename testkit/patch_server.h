#pragma once
// The patch server's side of the launcher's version query, on the protocol test server:
// every 0x1007 is answered with a 0x1108 built here.
#include <cstdint>
#include <string>

#include "testkit/net_frames.h"
#include "testkit/test_server.h"

namespace testkit {

// The port of the demo's patch server (the launcher's "launcher.ini" names it; the login
// server keeps the launcher's default port).
constexpr uint16_t kDemoPatchPort = 55662;

// The reply as the wire carries it: header, version, no-patch flag, the URL in its
// 256-byte field and the message with its NUL.
Frame buildPatchReply(uint16_t latestVersion, uint16_t noPatch, const std::string& baseUrl, const std::string& message);

// Answers each query with the reply, cut into pieces of `chunk` bytes sent `gapMs` apart
// (0: whole, at once).
void servePatchQuery(TestServer& server, const Frame& reply, size_t chunk = 0, uint32_t gapMs = 0);

}  // namespace testkit
