#pragma once
// Start-up: the hero's item message types its text in the chat input.
void installItemMessageInput();
