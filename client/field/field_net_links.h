#pragma once
// The network's entries that show things on the field's actors (their sprites and notices).
// Filled at start-up after installWorldNetServices; tests call it too.
void installFieldNetServices();
