#pragma once
// The encrypted mode's one frame held outside the socket's buffer: a bundle whose record was
// opened when the receive queue had too little room for its members. It goes into the queue
// before anything read after it; a new or lost connection drops it.

// 1 while such a bundle waits.
int isBundleWaitingOpened();
void dropBundleWaitingOpened();
