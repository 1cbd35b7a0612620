#pragma once
// The guild show of the demo world: what the server answers the hero's guild request at the
// join (0x108C) and the guild, title and pet changes it scripts for the display scene of the
// hero's guild, titles and mini-pets.
namespace testkit {

class TestServer;
struct DemoWorld;

// Registers the show's handlers on top of serveDemoWorld's.
void serveGuildShow(TestServer& server, const DemoWorld& world);

}  // namespace testkit
