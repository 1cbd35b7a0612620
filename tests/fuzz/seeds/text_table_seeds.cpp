// Text data files in each frame form, a text dictionary and a string table alone.
#include "testkit/app_writers.h"
#include "tests/fuzz/seeds/seeds.h"

// Serialises one small content record and wraps the same bytes in different frame forms, so those
// seeds differ only in framing; the dictionary is built separately.
DV_FUZZ_SEEDS(text_table) {
    using testkit::TextFrameForm;
    testkit::TextDataContent content;
    for (auto& table : content.tables) table = {"first", "second"};
    content.optionTemplates = {{1, "option"}};
    content.longOptions = {{2, "long option"}};
    content.record86Count = 1;
    content.record66Count = 1;
    // The content must be complete here, since the four framed seeds below all reuse this one
    // body.
    const testkit::Bytes body = testkit::writeTextDataBody(content);
    out.push_back({"form_a", testkit::frameTextFile(body, TextFrameForm::A)});
    out.push_back({"form_a_plain", testkit::frameTextFile(body, TextFrameForm::A, 0)});
    out.push_back({"form_b", testkit::frameTextFile(body, TextFrameForm::B, 0, 1)});
    out.push_back({"form_c", testkit::frameTextFile(body, TextFrameForm::C)});
    out.push_back({"dictionary", testkit::writeTextDictionary({{"key", "value"}, {"other", "text"}})});
}
