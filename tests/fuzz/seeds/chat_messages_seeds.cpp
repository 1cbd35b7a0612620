// One frame of every chat, whisper, banner, item-in-chat, party, friend, quest-end and title
// message, from the writers.
#include "testkit/chat_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(chat_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleChatMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
