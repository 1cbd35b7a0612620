#pragma once
// The network code's way into the hero, the world controller's actor table and the scene:
// fills the entries of s_netServices that the join and world messages call. The client's
// start-up calls it once; tests that drive those messages call it too.
void installWorldNetServices();
// The relay's and the friend messages' entries (user data, relay id, login fields, friends
// online); installWorldNetServices calls it.
void installUserDataNetServices();
