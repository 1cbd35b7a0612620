// Compiled scripts with every command type, and text scripts with every command word, their
// keywords and the words the compiler complains about.
#include "testkit/script_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(cutscene_loader) {
    using namespace testkit;
    out.push_back({"every_command", compiledScript(sampleScriptSteps(), 64)});
    // All four animation commands of the first step name number 3, so it is loaded before it is
    // played, delayed and moved. The next step is numbered 2, leaving a gap at 1.
    out.push_back({"entries", compiledScript({cutStep(0, {cutLoadAnm(3, "data/event/boss.sad"),
                                                          cutPlayAnm(3, 0, 640, 320, 2, 120, 1),
                                                          cutDelayAnm(3, 10), cutChangeAnmPos(3, 700, 330)}),
                                              cutStep(2, {cutFade(0, 0, 0x7fff, 100, 30, 4), cutEnd()})},
                                             100)});
    // One step without commands, so the script has a step but nothing to run in it.
    out.push_back({"empty", compiledScript({cutStep(0, {})}, 64)});
}

DV_FUZZ_SEEDS(cutscene_compiler) {
    using namespace testkit;
    const std::string sample = sampleScriptText();
    out.push_back({"every_command", Bytes(sample.begin(), sample.end())});
    // The leading numbers run 0, 0, 4, 2, so one repeats and the last goes backwards. Only the
    // third line ends in a semicolon.
    const std::string odd = scriptText({{0, "draw_map sideways"},
                                        {0, "set_focus glide to 1 2 speed 3"},
                                        {4, "play_anm 1 layer 2 anm 3 unknown 7;"},
                                        {2, "end"}});
    out.push_back({"odd_words", Bytes(odd.begin(), odd.end())});
    // Written out directly instead of through scriptText: the input stops right after the last
    // number, with no semicolon, newline or end command, and Bytes adds no terminating zero.
    const std::string open = "time 0 play_anm 0 anm 1 pos 2 3";
    out.push_back({"open_keywords", Bytes(open.begin(), open.end())});
}
