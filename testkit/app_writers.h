#pragma once
// Writers of the client's own files: the text data files in each frame form ("textData.dat",
// "nameFilter.dat", "textData2.dat"), "config.cfg" and "launcher.ini".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/app/client_config.h"

namespace testkit {

using Bytes = std::vector<uint8_t>;

enum class TextFrameForm { A, B, C };
// Puts a body in the frame. Form A stores the phase word at 12 (0 = plain body); form B
// picks its fixed phase by the lowest bit of formBChoice.
Bytes frameTextFile(const Bytes& body, TextFrameForm form, uint32_t phaseWord = 0x2A7, uint32_t formBChoice = 0);

// A language file as writeLanguageFile gives it (form A, stored plain) in the given form:
// its header words at 8, 16 and 20 keep their offsets, the frame's words around them and
// the scrambling change.
Bytes languageFileInForm(const Bytes& file, TextFrameForm form, uint32_t phaseWord = 0x2A7, uint32_t formBChoice = 0);

// One stored string table: count, then each text with its terminating zero.
void appendStringTable(Bytes& out, const std::vector<std::string>& texts);

struct TextDataContent {
    std::vector<std::string> tables[19];  // in the stored order of the slots
    std::string help = "help", oxQuizHelp = "ox help", wordQuizHelp = "word help";
    std::string fontFaces[4] = {"DV Fixed Cells", "", "", ""};
    uint32_t record86Count = 0;  // stored count; records follow only when at most 100
    std::vector<std::pair<uint32_t, std::string>> optionTemplates;
    std::vector<std::pair<uint32_t, std::string>> longOptions;
    uint32_t record66Count = 0;
    bool endMarker = true;
};
Bytes writeTextDataBody(const TextDataContent& content);
// A message table of `count` texts, text n being "message n" unless given in `texts`.
std::vector<std::string> messageTable(int count, const std::vector<std::pair<int, std::string>>& texts = {});

// "textData2.dat": framed form A with a header of headerSize bytes before the pairs.
Bytes writeTextDictionary(const std::vector<std::pair<std::string, std::string>>& pairs, uint32_t headerSize = 8);

// The stored "config.cfg" record, through the client's own encoder, plus any tail.
Bytes writeConfigFile(const ClientConfig& config, const Bytes& tail = {});

std::string launcherIni(const std::string& host);

// Writes "data/textData.dat" and "data/nameFilter.dat" below the folder.
void writeTextDataFolder(const std::string& folder, const TextDataContent& content,
                         TextFrameForm form = TextFrameForm::A,
                         const std::vector<std::string>& nameFilter = {"badname"});

}  // namespace testkit
